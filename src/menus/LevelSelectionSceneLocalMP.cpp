/*
 * Runs the pass and play campaign selection by handing the local multiplayer mode to the shared
 * multiplayer set-up of the base scene, and reports the view to analytics each time the scene is
 * entered.
 */
#include "src/menus/LevelSelectionSceneLocalMP.h"

#include "src/util/AnalyticsEvents.h"

namespace kestrelmoor {

LevelSelectionSceneLocalMP* LevelSelectionSceneLocalMP::create(bool newBackground) {
    return gannet::gnCreateAutoreleased<LevelSelectionSceneLocalMP>(
        [&](LevelSelectionSceneLocalMP* scene) { return scene->initScene(newBackground); });
}

bool LevelSelectionSceneLocalMP::initScene(bool newBackground) {
    return initMultiplayer(GameSetup::kLocalMultiplayer, newBackground);
}

void LevelSelectionSceneLocalMP::onEnter() {
    AbstractLevelSelectionScene::onEnter();
    analyticsEnterView("LevelSelectionMultiplayer");
}

} // namespace kestrelmoor
