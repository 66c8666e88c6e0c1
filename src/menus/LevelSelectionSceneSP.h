#pragma once

// The single-player level selection: the faction screen first (tutorial, the two factions, continue),
// then the campaigns of the choice; it asks a new profile once whether to play the tutorial. Main thread
// only.

#include "src/menus/AbstractLevelSelectionScene.h"

namespace kestrelmoor {

class Popup;

class LevelSelectionSceneSP : public AbstractLevelSelectionScene {
public:
    static constexpr int kChoiceNone = 0;
    static constexpr int kChoiceTutorial = 1;
    static constexpr int kChoiceFirstFaction = 2;
    static constexpr int kChoiceSecondFaction = 3;
    static constexpr float kSwitchSeconds = 0.45f;

    // A choice other than 0 shows that choice's campaigns at once. Null when the scene cannot be made.
    // Autoreleased.
    static LevelSelectionSceneSP* create(int campaignToShow, int levelToMark, int factionChoice, bool newBackground);

    int getFactionChoice() const { return mFactionChoice; }
    Popup* getTutorialQuestion() const { return mTutorialQuestion; }

    void showFactionSelection();
    void showCampaigns();
    void onFirstFactionSelected();
    void onSecondFactionSelected();
    void onTutorialSelected();
    void onContinueClicked();
    virtual void slideSelectorIn();

    void enableInput() override;
    void onLeftButton() override;
    void keyBackClicked() override;
    void onEnter() override;

private:
    bool initScene(int campaignToShow, int levelToMark, int factionChoice, bool newBackground);
    void onFactionChosen(int choice);
    void askTutorialQuestion();
    // The faction screen leaves and the campaigns of the choice slide in.
    void switchToCampaigns(int choice, int slideFrom);
    void returnToFactionSelection();
    void slideLeftButtonOutAndIn();
    void startNewGameOf(int levelId);

    int mCampaignToShow = -1;
    int mLevelToMark = -1;
    int mSlideFrom = -1;
    bool mOpenFirstPopup = false;
    bool mLeaving = false;
    int mFactionChoice = kChoiceNone;
    Popup* mTutorialQuestion = nullptr;
};

} // namespace kestrelmoor
