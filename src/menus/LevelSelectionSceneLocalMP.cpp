#include "src/menus/LevelSelectionSceneLocalMP.h"

#include "src/menus/LevelSelectorMP.h"
#include "src/services/AnalyticsEvents.h"

namespace kestrelmoor {

LevelSelectionSceneLocalMP* LevelSelectionSceneLocalMP::create(bool newBackground) {
    return gannet::gnCreateAutoreleased<LevelSelectionSceneLocalMP>(
        [&](LevelSelectionSceneLocalMP* scene) { return scene->initScene(newBackground); });
}

bool LevelSelectionSceneLocalMP::initScene(bool newBackground) {
    if (!init(GameSetup::kLocalMultiplayer)) {
        return false;
    }
    setMenuBackground(nullptr, newBackground);
    LevelSelectorMP* selector = LevelSelectorMP::create(this, getPlateAreaHeight());
    if (!selector) {
        return false;
    }
    selector->setAnchorPoint(gannet::GNPointZero);
    selector->setPosition(gannet::GNPointZero);
    selector->fadeOut(0.0f);
    setSelector(selector);
    return true;
}

void LevelSelectionSceneLocalMP::onEnter() {
    AbstractLevelSelectionScene::onEnter();
    analyticsEnterView("LevelSelectionMultiplayer");
}

} // namespace kestrelmoor
