#pragma once

#include "src/object/GameObject.h"

#include <cstdint>
#include <utility>

namespace kestrelmoor {

class GameScene;

// The battle's heads-up display; holds only what its callers need so far: a game object whose context is
// the parent of the players' contexts, the pause action of its pause button, its cut-scene lock, replay,
// skip and replay buttons, and the gold-pot growth it shows (message 91). Main thread only.
class GlobalHud : public GameObject {
public:

    ~GlobalHud() override;

    // Autoreleased; the scene is not retained (it holds the HUD).
    static GlobalHud* create(GameScene* scene, Context* mapContext, int32_t levelId);

    void onGameEvent(Message* message) override;

    GameScene* getScene() const { return mScene; }
    int32_t getLevelId() const { return mLevelId; }
    void setTutorial(bool tutorial) { mTutorial = tutorial; }
    bool isTutorial() const { return mTutorial; }

    // Opens the pause popup through the pause button: only while the button is enabled, no notification
    // is shown and input is not blocked.
    void pauseWithButton();
    void setPauseButtonEnabled(bool enabled) { mPauseButtonEnabled = enabled; }

    bool isCutsceneLocked() const { return mCutsceneLocked; }
    void setCutsceneLocked(bool locked) { mCutsceneLocked = locked; }
    bool isShowingReplay() const { return mShowingReplay; }
    void setShowingReplay(bool showing) { mShowingReplay = showing; }
    bool isSkipButtonShown() const { return mSkipButtonShown; }
    void setSkipButtonShown(bool shown) { mSkipButtonShown = shown; }
    void pressSkipButton() { ++mSkipPresses; }
    void pressReplayButton() { ++mReplayPresses; }
    int32_t getSkipPresses() const { return mSkipPresses; }
    int32_t getReplayPresses() const { return mReplayPresses; }
    // The menu button a controller has focused loses the focus and its pressed state and is forgotten.
    void releaseControllerSelectedButton() {}

    // The last growth of the gold pot shown: (amount added, new total).
    std::pair<int32_t, int32_t> getShownGoldPot() const { return mShownGoldPot; }

    // Clears the HUD's battle-wide registries and restarts the touch timer.
    static void resetRegistries();

private:
    GameScene* mScene = nullptr;
    int32_t mLevelId = 0;
    bool mTutorial = false;
    bool mPauseButtonEnabled = true;
    bool mCutsceneLocked = false;
    bool mShowingReplay = false;
    bool mSkipButtonShown = false;
    int32_t mSkipPresses = 0;
    int32_t mReplayPresses = 0;
    std::pair<int32_t, int32_t> mShownGoldPot{0, 0};
};

} // namespace kestrelmoor
