/*
 * Replaces just the tile action of GNTransitionFadeTR with the downward one; the inherited onEnter
 * calls actionWithSize virtually and does the rest, including ending the transition.
 */
#include "gannet/layers_scenes/GNTransitionFadeDown.h"

#include "gannet/actions/GNFadeOutDownTiles.h"

namespace gannet {

GNTransitionFadeDown::GNTransitionFadeDown() = default;

GNTransitionFadeDown::~GNTransitionFadeDown() = default;

GNTransitionFadeDown* GNTransitionFadeDown::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionFadeDown>(duration, scene);
}

GNActionInterval* GNTransitionFadeDown::actionWithSize(const GNSize& gridSize) {
    return GNFadeOutDownTiles::create(mDuration, gridSize);
}

} // namespace gannet
