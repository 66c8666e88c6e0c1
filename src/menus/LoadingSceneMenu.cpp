#include "src/menus/LoadingSceneMenu.h"

#include "src/app/Resolution.h"
#include "src/app/SpriteSheets.h"
#include "src/menus/MenuBackground.h"

namespace kestrelmoor {

LoadingSceneMenu* LoadingSceneMenu::create(bool multiplayer, int factionChoice, int campaignId, int levelId) {
    return gannet::gnCreateAutoreleased<LoadingSceneMenu>([&](LoadingSceneMenu* scene) {
        scene->mTarget = multiplayer ? kMultiplayerLevels : kSinglePlayerLevels;
        scene->mFactionChoice = factionChoice;
        scene->mCampaignId = campaignId;
        scene->mLevelId = levelId;
        return scene->init();
    });
}

LoadingSceneMenu* LoadingSceneMenu::createToMainMenu(bool toMenu, bool returnToOnline) {
    return gannet::gnCreateAutoreleased<LoadingSceneMenu>([&](LoadingSceneMenu* scene) {
        scene->mTarget = kMainMenu;
        scene->mToMenu = toMenu;
        scene->mReturnToOnline = returnToOnline;
        return scene->init();
    });
}

bool LoadingSceneMenu::init() {
    if (!LoadingScene::init()) {
        return false;
    }
    setSheetsToUnload(getBattleSpriteSheets(resolutionLevel));
    setSheetsToLoad(getMenuSpriteSheets());
    addChild(MenuBackground::create(false, false), 0);
    return true;
}

void LoadingSceneMenu::update(float /*dt*/) {
    switch (getStep()) {
    case 0:
        setStep(1);
        break;
    case 1:
        setStep(3);
        break;
    case 3:
        setStep(4);
        break;
    case 4:
        if (unloadNextSheet()) {
            setStep(5);
        }
        break;
    case 5:
        if (loadNextSheet()) {
            setStep(7);
        }
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
