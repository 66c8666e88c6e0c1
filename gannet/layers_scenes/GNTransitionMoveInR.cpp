/*
 * Places the in scene one window width to the right, x = 480 in a window 480 wide, from where the
 * inherited onEnter slides it to the origin.
 */
#include "gannet/layers_scenes/GNTransitionMoveInR.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionMoveInR::GNTransitionMoveInR() = default;

GNTransitionMoveInR::~GNTransitionMoveInR() = default;

GNTransitionMoveInR* GNTransitionMoveInR::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionMoveInR>(duration, scene);
}

void GNTransitionMoveInR::initScenes() {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    mInScene->setPosition(GNPoint(size.width, 0.0f));
}

} // namespace gannet
