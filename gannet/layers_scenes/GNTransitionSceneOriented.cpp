#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

GNTransitionSceneOriented::GNTransitionSceneOriented() = default;

GNTransitionSceneOriented::~GNTransitionSceneOriented() = default;

GNTransitionSceneOriented* GNTransitionSceneOriented::create(float duration, GNScene* scene,
                                                             int orientation) {
    auto* transition = new GNTransitionSceneOriented();
    transition->initWithDuration(duration, scene, orientation);
    transition->autorelease();
    return transition;
}

bool GNTransitionSceneOriented::initWithDuration(float duration, GNScene* scene, int orientation) {
    if (!GNTransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    mOrientation = orientation;
    return true;
}

} // namespace gannet
