#include "src/menus/EndScene.h"

#include "src/scenes/GameScene.h"

namespace kestrelmoor {

EndScene* EndScene::create(GameScene* gameScene, bool surrendered) {
    return gannet::gnCreateAutoreleased<EndScene>(
        [&](EndScene* scene) { return scene->init(gameScene, surrendered); });
}

bool EndScene::init(GameScene* gameScene, bool surrendered) {
    if (!GNScene::init()) {
        return false;
    }
    mLevelId = gameScene ? gameScene->getLevelId() : -1;
    mSurrendered = surrendered;
    return true;
}

} // namespace kestrelmoor
