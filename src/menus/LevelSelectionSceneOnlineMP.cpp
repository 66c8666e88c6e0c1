/*
 * Runs the campaign selection for online matches on top of the shared multiplayer set-up. Starting
 * a level depends on the local player: with one signed in, the loading scene replaces this one,
 * otherwise the platform login is opened.
 */
#include "src/menus/LevelSelectionSceneOnlineMP.h"

#include "gannet/base/GNDirector.h"
#include "service/social/SocialGamingManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/util/AnalyticsEvents.h"

namespace kestrelmoor {

LevelSelectionSceneOnlineMP* LevelSelectionSceneOnlineMP::create(bool newBackground) {
    return gannet::gnCreateAutoreleased<LevelSelectionSceneOnlineMP>(
        [&](LevelSelectionSceneOnlineMP* scene) { return scene->initScene(newBackground); });
}

bool LevelSelectionSceneOnlineMP::initScene(bool newBackground) {
    return initMultiplayer(GameSetup::kOnlineMatch, newBackground);
}

void LevelSelectionSceneOnlineMP::onEnter() {
    AbstractLevelSelectionScene::onEnter();
    analyticsEnterView("LevelSelectionMultiplayerOnline");
}

bool LevelSelectionSceneOnlineMP::startSavedGame(int /*levelId*/) {
    return false;
}

// The sign-in state is read anew on each call. The login branch does not store levelId or setup,
// so nothing here resumes the start after signing in. If the loading scene cannot be made, the
// current scene stays.
bool LevelSelectionSceneOnlineMP::startNewGame(int levelId, const GameSetup& setup) {
    if (mvutil::SocialGamingManager::sharedInstance()->getLocalPlayer()) {
        if (LoadingSceneGame* loading = LoadingSceneGame::create(levelId, setup, false)) {
            gannet::GNDirector::sharedDirector()->replaceScene(loading);
        }
    } else {
        // The platform's sign-in screen takes over; the pause overlay must not show on return.
        PauseOverlay::setSuppressed(true);
        mvutil::SocialGamingManager::sharedInstance()->login("");
    }
    return false;
}

} // namespace kestrelmoor
