#pragma once

// The way back from a battle to the menus; holds only what its callers need so far: it swaps the battle
// sheets for the menu sheets, one a frame, over the menu backdrop, and keeps where it leads. The menu
// scenes it leads to do not exist yet, so it stays once the sheets are swapped. Main thread only.

#include "src/menus/LoadingScene.h"

namespace kestrelmoor {

class LoadingSceneMenu : public LoadingScene {
public:
    enum Target { kSinglePlayerLevels = 0, kMultiplayerLevels = 1, kMainMenu = 2 };

    // To the level selection of pass and play (multiplayer) or of the single player. Autoreleased.
    static LoadingSceneMenu* create(bool multiplayer, int factionChoice, int campaignId, int levelId);
    // To the main menu (toMenu) or the online level selection. Autoreleased.
    static LoadingSceneMenu* createToMainMenu(bool toMenu, bool returnToOnline);

    bool init() override;
    void update(float dt) override;

    Target getTarget() const { return mTarget; }
    int getFactionChoice() const { return mFactionChoice; }
    int getCampaignId() const { return mCampaignId; }
    bool isToMenu() const { return mToMenu; }
    bool isReturnToOnline() const { return mReturnToOnline; }

private:
    Target mTarget = kMainMenu;
    int mFactionChoice = 0;
    int mCampaignId = -1;
    int mLevelId = -1;
    bool mToMenu = true;
    bool mReturnToOnline = true;
};

} // namespace kestrelmoor
