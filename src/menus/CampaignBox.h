#pragma once

// One page of the level selection: a campaign's plate with its title, name, picture, description and up
// to five level buttons, or the plate that promotes the family's other titles. A level button opens the
// level popup on the plate; the popup's actions come back here and start the battle through the scene.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/ControlHandler.h"
#include "src/level/CampaignData.h"

#include <vector>

namespace kestrelmoor {

class AbstractLevelSelectionScene;
class LevelButton;
class LevelPopup;
class MenuButton;
class PlayMoreButton;
class Popup;

class CampaignBox : public gannet::GNSprite {
public:
    static constexpr int kMaxLevelButtons = 5;
    static constexpr float kButtonFadeSeconds = 0.2f;

    // Null when the frame "LSmenuPlate" is not loaded. Autoreleased.
    static CampaignBox* create(const CampaignData& campaign, AbstractLevelSelectionScene* scene, int levelToMark);
    static CampaignBox* createPromotion(AbstractLevelSelectionScene* scene);
    ~CampaignBox() override;

    int getCampaignId() const { return mCampaign.id; }
    // The selector's current page; selectLast puts the controller focus on the last button.
    void activate(bool selectLast);
    void deactivate();
    void stopAnimations();
    void startAnimations();
    void onLevelButton(MenuButton* button);
    // 0 back, 1 play, 2 new game.
    void onPopupAction(int action);
    bool isPopupOpen() const;
    void closePopup();
    void openFirstLevelPopup();
    void releaseInput(bool unregisterScene);

    bool isActive() const { return mActive; }
    const std::vector<LevelButton*>& getLevelButtons() const { return mLevelButtons; }
    const std::vector<PlayMoreButton*>& getPromotionButtons() const { return mPromotionButtons; }
    LevelPopup* getLevelPopup() const { return mLevelPopup.get(); }
    Popup* getConfirmPopup() const { return mConfirmPopup; }
    int getMarkedIndex() const { return mMarkedIndex; }

    void onEnter() override;
    void update(float dt) override;
    // Handed to every descendant that takes an opacity.
    void setOpacity(uint8_t opacity) override;

private:
    bool initWithCampaign(const CampaignData& campaign, AbstractLevelSelectionScene* scene, int levelToMark);
    bool initPromotion(AbstractLevelSelectionScene* scene);
    // The title sprite with the name on it, scrolling when too wide.
    gannet::GNSprite* addTitle(const std::string& titleFrame, const std::string& nameKey, bool alwaysScroll);
    void addLevelButtons(int levelToMark, float titleWidth);
    bool shouldPulse(const LevelButton* button, int buttonCount, int levelToMark) const;
    void setUpControlHandler();
    void fadeLevelButtons(uint8_t opacity, bool enableUnlocked);
    void openRestartConfirmation(int levelId);
    void onRestartConfirmed();
    void onRestartCancelled();
    // The plate lets go of its popup and gives the scene's input back to the plate.
    void closePopupState();

    std::vector<LevelButton*> mLevelButtons;
    std::vector<PlayMoreButton*> mPromotionButtons;
    AbstractLevelSelectionScene* mScene = nullptr;
    gannet::GNRetained<LevelPopup> mLevelPopup;
    CampaignData mCampaign;
    int mRestartLevelId = 0;
    int mMarkedIndex = -1;
    bool mActive = false;
    bool mOpenFromStart = false;
    bool mPagedByController = false;
    bool mUpdateScheduled = false;
    Popup* mConfirmPopup = nullptr;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
