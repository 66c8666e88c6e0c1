#pragma once

// The base of the loading scenes; holds only what its callers need so far: a step number that the
// subclass's per-frame update advances, once the transition into the scene has finished, and two lists
// of sprite sheets, one to let go and one to load, worked through one sheet a call. Main thread only.

#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/app/SpriteSheets.h"

#include <cstdint>

namespace kestrelmoor {

class LoadingScene : public gannet::GNScene, public gannet::GNKeypadDelegate, public gannet::GNTargetedTouchDelegate {
public:
    int32_t getStep() const { return mStep; }
    void setStep(int32_t step) { mStep = step; }

    // The lists start over.
    void setSheetsToLoad(SpriteSheetGroup sheets);
    void setSheetsToUnload(SpriteSheetGroup sheets);
    // One sheet of the list; true once the list is done (at once for an empty one).
    bool loadNextSheet();
    bool unloadNextSheet();

    // The back key is swallowed while loading.
    void onEnter() override;
    // Stepping starts here.
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    int32_t mStep = 0;
    SpriteSheetGroup mSheetsToLoad;
    size_t mNextSheetToLoad = 0;
    SpriteSheetGroup mSheetsToUnload;
    size_t mNextSheetToUnload = 0;
};

} // namespace kestrelmoor
