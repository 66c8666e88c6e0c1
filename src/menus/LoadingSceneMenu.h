#pragma once

// The way back from a battle to the menus: over the menu backdrop it lets go of the battle sheets and
// loads the menu sheets, one a frame, then fades through black to the scene it leads to. Main thread only.

#include "src/menus/LoadingScene.h"

namespace kestrelmoor {

class LoadingSceneMenu : public LoadingScene {
public:
    enum Target { kSinglePlayerLevels = 0, kMultiplayerLevels = 1, kMainMenu = 2 };
    static constexpr float kFadeSeconds = 0.5f;

    // target: the game mode of the battle left (one of Target; others lead to the main menu). campaignId
    // and levelId preselect in the single-player level selection, -1 for none. Autoreleased.
    static LoadingSceneMenu* create(int target, int factionChoice, int campaignId, int levelId);
    // To the main menu (toMenu) or the online level selection. Autoreleased.
    static LoadingSceneMenu* createToMainMenu(bool toMenu, bool returnToOnline);

    bool init() override;
    void update(float dt) override;
    void onEnter() override;

    int getTarget() const { return mTarget; }
    int getFactionChoice() const { return mFactionChoice; }
    int getCampaignId() const { return mCampaignId; }
    int getLevelId() const { return mLevelId; }
    bool isToMenu() const { return mToMenu; }
    bool isReturnToOnline() const { return mReturnToOnline; }
    bool isCreatedToMainMenu() const { return mCreatedToMainMenu; }

private:
    gannet::GNScene* createTargetScene() const;

    int mTarget = kMainMenu;
    int mFactionChoice = 0;
    int mCampaignId = -1;
    int mLevelId = -1;
    bool mToMenu = true;
    bool mCreatedToMainMenu = false;
    bool mReturnToOnline = true;
};

} // namespace kestrelmoor
