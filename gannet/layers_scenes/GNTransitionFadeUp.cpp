/*
 * Plugs the upward tile action into the onEnter inherited from GNTransitionFadeTR, which fetches
 * it through the virtual actionWithSize and runs it on the outgoing scene.
 */
#include "gannet/layers_scenes/GNTransitionFadeUp.h"

#include "gannet/actions/GNFadeOutUpTiles.h"

namespace gannet {

GNTransitionFadeUp::GNTransitionFadeUp() = default;

GNTransitionFadeUp::~GNTransitionFadeUp() = default;

GNTransitionFadeUp* GNTransitionFadeUp::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionFadeUp>(duration, scene);
}

GNActionInterval* GNTransitionFadeUp::actionWithSize(const GNSize& gridSize) {
    return GNFadeOutUpTiles::create(mDuration, gridSize);
}

} // namespace gannet
