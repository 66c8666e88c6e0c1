/*
 * Places the in scene one window height above the origin, y = 320 in a window 320 high, from where
 * the inherited onEnter brings it down to (0, 0).
 */
#include "gannet/layers_scenes/GNTransitionMoveInT.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionMoveInT::GNTransitionMoveInT() = default;

GNTransitionMoveInT::~GNTransitionMoveInT() = default;

GNTransitionMoveInT* GNTransitionMoveInT::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionMoveInT>(duration, scene);
}

void GNTransitionMoveInT::initScenes() {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    mInScene->setPosition(GNPoint(0.0f, size.height));
}

} // namespace gannet
