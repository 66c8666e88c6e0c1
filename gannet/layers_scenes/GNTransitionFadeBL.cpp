/*
 * Supplies the bottom-left tile action for the sweep that GNTransitionFadeTR::onEnter runs; scene
 * order, easing and finishing are inherited, so only actionWithSize differs.
 */
#include "gannet/layers_scenes/GNTransitionFadeBL.h"

#include "gannet/actions/GNFadeOutBLTiles.h"

namespace gannet {

GNTransitionFadeBL::GNTransitionFadeBL() = default;

GNTransitionFadeBL::~GNTransitionFadeBL() = default;

GNTransitionFadeBL* GNTransitionFadeBL::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionFadeBL>(duration, scene);
}

GNActionInterval* GNTransitionFadeBL::actionWithSize(const GNSize& gridSize) {
    return GNFadeOutBLTiles::create(mDuration, gridSize);
}

} // namespace gannet
