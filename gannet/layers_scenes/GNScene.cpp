/*
 * Builds scenes sized to the window as the director reports it during init; nothing here follows a
 * later change of that size.
 */
#include "gannet/layers_scenes/GNScene.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNScene::GNScene() {
    mIgnoreAnchorPointForPosition = true;
    setAnchorPoint(GNPoint(0.5f, 0.5f));
}

GNScene::~GNScene() = default;

GNScene* GNScene::create() {
    return gnCreateAutoreleased<GNScene>([&](GNScene* scene) { return scene->init(); });
}

bool GNScene::init() {
    setContentSize(GNDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace gannet
