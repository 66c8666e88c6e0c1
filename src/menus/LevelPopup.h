#pragma once

// The mission card that opens on a campaign plate when a level button is pressed: the mission's picture,
// name, description and medal, back / play / new-game buttons and, in the multiplayer modes, a settings
// page (start gold in pass and play, the army online). It builds the battle set-up the plate hands on.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "src/hud/ControlHandler.h"
#include "src/menus/VolumeSlider.h"
#include "src/rules/GameSetup.h"

#include <functional>
#include <vector>

namespace gannet {
class GNFiniteTimeAction;
}

namespace kestrelmoor {

class CampaignBox;
class FactionSelector;
class MenuButton;
class NumberLabel;

class LevelPopup : public gannet::GNSprite, public VolumeSliderDelegate {
public:
    static constexpr int kActionBack = 0;
    static constexpr int kActionPlay = 1;
    static constexpr int kActionNewGame = 2;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr int kSwitchActionTag = 6943;

    using ActionCallback = std::function<void(int action)>;

    // Null for an unknown level or campaign, a missing frame, or a game mode other than 0, 1 and 2.
    // Created transparent; show fades it in. Autoreleased.
    static LevelPopup* create(int levelId, int gameMode, CampaignBox* plate, ActionCallback callback);

    void show();
    // Fades out, then leaves its parent.
    void hide();
    GameSetup getGameSetup() const { return mSetup; }
    int getLevelId() const { return mLevelId; }
    bool isShown() const { return mShown; }
    // The slider and the army choice take it only while the settings page is open.
    void setButtonsEnabled(bool enabled);
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }

    // The slider's position to start gold: rounded to 500, kept within the level's range.
    int stepGold(float position) const;
    void onBack();
    void onPlay();
    void onNewGame();
    void showSettings(bool open);

    bool isSettingsOpen() const { return mSettingsOpen; }
    MenuButton* getBackButton() const { return mBackButton.get(); }
    MenuButton* getPlayButton() const { return mPlayButton.get(); }
    // Null without a savegame, and always online.
    MenuButton* getNewGameButton() const { return mNewGameButton.get(); }
    VolumeSlider* getGoldSlider() const { return mGoldSlider.get(); }
    NumberLabel* getGoldNumber() const { return mGoldNumber.get(); }
    FactionSelector* getFactionSelector() const { return mFactionSelector.get(); }
    gannet::GNNode* getNameLabel() const { return mNameLabel.get(); }
    gannet::GNNode* getDescriptionLabel() const { return mDescriptionLabel.get(); }

    void onSliderValueChanging(VolumeSlider* slider) override;
    void onSliderValueChanged(VolumeSlider* slider) override;
    void onSliderStepped(VolumeSlider* slider, int direction) override;

private:
    bool initWithLevel(int levelId, int gameMode, CampaignBox* plate, ActionCallback callback);
    void addMultiplayerSettings(const gannet::GNSize& size);
    void addButtons(const gannet::GNSize& size, bool offerNewGame);
    // Fades the popup and every child to the opacity, then runs the step (may be null).
    void fadeAll(uint8_t opacity, gannet::GNFiniteTimeAction* then);
    void enableAfterSwitch();
    void onHidden();

    CampaignBox* mPlate = nullptr;
    ActionCallback mActionCallback;
    gannet::GNRetained<gannet::GNNode> mNameLabel;
    gannet::GNRetained<gannet::GNLabelTTF> mDescriptionLabel;
    gannet::GNRetained<gannet::GNLabelTTF> mGoldTextLabel;
    gannet::GNRetained<NumberLabel> mGoldNumber;
    gannet::GNRetained<MenuButton> mBackButton;
    gannet::GNRetained<MenuButton> mPlayButton;
    gannet::GNRetained<MenuButton> mNewGameButton;
    std::vector<MenuButton*> mButtons;
    gannet::GNRetained<VolumeSlider> mGoldSlider;
    gannet::GNRetained<FactionSelector> mFactionSelector;
    int mLevelId = 0;
    int mMinGold = 0;
    int mMaxGold = 0;
    GameSetup mSetup;
    int mFocusIndex = 0;
    bool mShown = false;
    bool mMultiplayer = false;
    bool mSettingsOpen = false;
    bool mButtonsEnabled = true;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
