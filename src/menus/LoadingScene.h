#pragma once

// The base of the loading scenes: a state that the subclass's per-frame update advances, once the
// transition into the scene has finished, and two lists of sprite sheets, one to let go and one to load,
// worked through one sheet a call while the scene keeps drawing. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/menus/SpriteSheets.h"

#include <cstdint>

namespace kestrelmoor {

class LoadingScene : public gannet::GNScene,
                     public gannet::GNKeypadDelegate,
                     public gannet::GNTargetedTouchDelegate {
public:
    int32_t getState() const { return mState; }
    void setState(int32_t state) { mState = state; }

    // The lists start over.
    void setSheetsToLoad(SpriteSheetGroup sheets);
    void setSheetsToUnload(SpriteSheetGroup sheets);
    // One sheet of the list; true once the list is done (at once for an empty one).
    virtual bool loadNextSheet();
    virtual bool unloadNextSheet();

    // A subclass's text label and backdrop, kept for its lifetime; null lets go.
    void setLabel(gannet::GNNode* label) { mLabel = label; }
    gannet::GNNode* getLabel() const { return mLabel.get(); }
    void setBackdrop(gannet::GNNode* backdrop) { mBackdrop = backdrop; }
    gannet::GNNode* getBackdrop() const { return mBackdrop.get(); }

    // The back key is swallowed while loading, and the pause overlay stays away.
    void onEnter() override;
    // Stepping starts here.
    void onEnterTransitionDidFinish() override;
    // The pause overlay's flag goes back to what it was on entering.
    void onExit() override;
    void keyBackClicked() override {}
    bool gnTouchBegan(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) override { return false; }

private:
    gannet::GNRetained<gannet::GNNode> mLabel;
    gannet::GNRetained<gannet::GNNode> mBackdrop;
    SpriteSheetGroup mSheetsToLoad;
    size_t mNextSheetToLoad = 0;
    SpriteSheetGroup mSheetsToUnload;
    size_t mNextSheetToUnload = 0;
    int32_t mState = 0;
    bool mSavedPauseOverlaySuppressed = false;
};

} // namespace kestrelmoor
