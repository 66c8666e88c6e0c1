#include "src/menus/AbstractLevelSelectionScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/util/SaveFiles.h"

namespace kestrelmoor {

namespace {
constexpr float kBattleFadeSeconds = 1.0f;
constexpr int32_t kSaveSlot = 0;

bool replaceWithFade(gannet::GNScene* scene) {
    if (!scene) {
        return false;
    }
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kBattleFadeSeconds, scene));
    return true;
}
} // namespace

bool AbstractLevelSelectionScene::init(int gameMode) {
    if (!GNScene::init()) {
        return false;
    }
    mGameMode = gameMode;
    mControlHandler = ControlHandler::create(0);
    return true;
}

bool AbstractLevelSelectionScene::startSavedGame(int levelId) {
    if (!savegameExists(levelId)) {
        return false;
    }
    return replaceWithFade(LoadingSceneGame::createFromSave(levelId, kSaveSlot, mGameMode, false));
}

bool AbstractLevelSelectionScene::startNewGame(int levelId, const GameSetup& setup) {
    if (savegameExists(levelId)) {
        deleteSavegame(levelId, kSaveSlot);
    }
    return replaceWithFade(LoadingSceneGame::create(levelId, setup, false));
}

} // namespace kestrelmoor
