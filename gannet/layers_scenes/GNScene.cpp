#include "gannet/layers_scenes/GNScene.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNScene::GNScene() {
    mIgnoreAnchorPointForPosition = true;
    setAnchorPoint(GNPoint(0.5f, 0.5f));
}

GNScene::~GNScene() = default;

GNScene* GNScene::create() {
    auto* scene = new GNScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GNScene::init() {
    setContentSize(GNDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace gannet
