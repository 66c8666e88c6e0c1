/*
 * Places the in scene one window height below the origin; GNTransitionMoveInL::onEnter calls
 * initScenes after its null check on mInScene and then runs the eased move to (0, 0).
 */
#include "gannet/layers_scenes/GNTransitionMoveInB.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionMoveInB::GNTransitionMoveInB() = default;

GNTransitionMoveInB::~GNTransitionMoveInB() = default;

GNTransitionMoveInB* GNTransitionMoveInB::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionMoveInB>(duration, scene);
}

void GNTransitionMoveInB::initScenes() {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    mInScene->setPosition(GNPoint(0.0f, -size.height));
}

} // namespace gannet
