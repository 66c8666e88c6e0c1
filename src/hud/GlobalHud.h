#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrelmoor {

class GameScene;
class InteractionButtonBar;
class Unit;

// The battle's heads-up display; holds only what its callers need so far: a game object whose context is
// the parent of the players' contexts, the pause action of its pause button, its cut-scene lock, replay,
// skip and replay buttons, the gold-pot growth it shows (message 91), the selected unit's interaction
// buttons and the popups of their refusals. Main thread only.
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

    // Buttons by node tag that a mission script blocked: they take touches but never fire.
    void blockButton(int32_t tag) { mBlockedButtons.insert(tag); }
    void unblockButton(int32_t tag) { mBlockedButtons.erase(tag); }
    bool isButtonBlocked(int32_t tag) const { return mBlockedButtons.count(tag) > 0; }

    // The selected unit's interaction buttons (rebuilt on messages 12 and 94, slid away on 95) and their
    // badges (refreshed on the gold messages 89 and 90).
    void showInteractionButtons(Unit* unit);
    void updateCostBadges(Unit* unit);
    InteractionButtonBar* getButtonBar() const { return mButtonBar.get(); }

    // A popup 230 points wide with the key's text; none in local multiplayer. The keys shown, oldest first.
    void showPopup(const std::string& key);
    const std::vector<std::string>& getShownPopups() const { return mShownPopups; }

    // A subtitle that fades in over 0.25 s after the delay, stays for the duration and fades out; the node,
    // or null without its frame. The texts shown, oldest first.
    gannet::GNNode* showSubtitle(const std::string& text, float delay, float duration, int32_t style);
    const std::vector<std::string>& getShownSubtitles() const { return mShownSubtitles; }
    // The tooltip of a unit's interaction button; the last one shown: (text, button tag, unit id).
    void showButtonTooltip(const std::string& text, int32_t tag, int32_t unitId);
    const std::tuple<std::string, int32_t, int32_t>& getShownTooltip() const { return mShownTooltip; }
    // The controller's focus leaves the HUD's buttons.
    void deactivateControlHandler() {}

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
    std::set<int32_t> mBlockedButtons;
    gannet::GNRetained<InteractionButtonBar> mButtonBar;
    std::vector<std::string> mShownPopups;
    std::vector<std::string> mShownSubtitles;
    std::tuple<std::string, int32_t, int32_t> mShownTooltip{"", -1, -1};
};

} // namespace kestrelmoor
