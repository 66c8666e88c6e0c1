/*
 * Steps a small state machine from battle to menu: a few idle frames, unloading, loading, then a
 * fade to the target scene. The factories store the destination, init fills the two sheet lists,
 * and the base class starts update once the transition into this scene has finished. The state
 * lives in the base class and only moves forward.
 */
#include "src/menus/LoadingSceneMenu.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "src/audio/SoundSystem.h"
#include "src/menus/LevelSelectionSceneLocalMP.h"
#include "src/menus/LevelSelectionSceneOnlineMP.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/MainMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/menus/SpriteSheets.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/Resolution.h"

namespace kestrelmoor {

namespace {

// The base class starts its state at 0, so kWaitFirst has to keep that value.
enum State { kWaitFirst = 0, kWaitSecond = 1, kWaitThird = 3, kUnload = 4, kLoad = 5, kLeave = 7, kLeft = 8 };

} // namespace

LoadingSceneMenu* LoadingSceneMenu::create(int target, int factionChoice, int campaignId, int levelId) {
    return gannet::gnCreateAutoreleased<LoadingSceneMenu>([&](LoadingSceneMenu* scene) {
        scene->mTarget = target;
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
        scene->mCreatedToMainMenu = true;
        return scene->init();
    });
}

bool LoadingSceneMenu::init() {
    if (!LoadingScene::init()) {
        return false;
    }
    setSheetsToUnload(getBattleSpriteSheets(resolutionLevel));
    setSheetsToLoad(getMenuSpriteSheets());
    if (MenuBackground* background = MenuBackground::create(false, false)) {
        addChild(background, 0);
    }
    return true;
}

void LoadingSceneMenu::onEnter() {
    LoadingScene::onEnter();
    analyticsEnterView("LoadingSceneMenu");
    SoundSystem* sound = SoundSystem::sharedInstance();
    // Menu music that is already playing goes on without a restart.
    if (!sound->isMenuMusicPlaying()) {
        sound->playMusic("music_menu", false, -1, 0.0f);
    }
}

gannet::GNScene* LoadingSceneMenu::createTargetScene() const {
    switch (mTarget) {
    case kMultiplayerLevels:
        return LevelSelectionSceneLocalMP::create(true);
    case kSinglePlayerLevels:
        return LevelSelectionSceneSP::create(mCampaignId, mLevelId, mFactionChoice, true);
    default:
        // Target kMainMenu has two meanings. From create it falls through to the plain main menu
        // below; from createToMainMenu the toMenu flag picks the main menu or the online level
        // selection.
        if (mTarget == kMainMenu && mCreatedToMainMenu) {
            if (mToMenu) {
                return MainMenu::create(1, mReturnToOnline, 1);
            }
            return LevelSelectionSceneOnlineMP::create(true);
        }
        return MainMenu::create(1, 1, 1);
    }
}

// Does one thing a frame. With three battle sheets and two menu sheets, frames 1 to 3 wait, 4 to 6
// unload, 7 and 8 load, and frame 9 replaces the scene. An empty list still takes one frame.
void LoadingSceneMenu::update(float /*dt*/) {
    switch (getState()) {
    case kWaitFirst:
        setState(kWaitSecond);
        break;
    case kWaitSecond:
        setState(kWaitThird);
        break;
    case kWaitThird:
        setState(kUnload);
        break;
    case kUnload:
        if (unloadNextSheet()) {
            setState(kLoad);
        }
        break;
    case kLoad:
        if (loadNextSheet()) {
            setState(kLeave);
        }
        break;
    case kLeave:
        if (gannet::GNScene* next = createTargetScene()) {
            gannet::GNDirector::sharedDirector()->replaceScene(
                gannet::GNTransitionFade::create(kFadeSeconds, next, gannet::gnColor3B{0, 0, 0}));
        }
        // Updates can go on while the fade runs; this state falls to the default case, so the
        // scene is not replaced a second time.
        setState(kLeft);
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
