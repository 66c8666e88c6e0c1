/*
 * Supplies a bar timer that loses height, not width, while the base onEnter runs it from 100 to 0
 * over the out scene's snapshot.
 */
#include "gannet/layers_scenes/GNTransitionProgressVertical.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressVertical::GNTransitionProgressVertical() = default;

GNTransitionProgressVertical::~GNTransitionProgressVertical() = default;

GNTransitionProgressVertical* GNTransitionProgressVertical::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressVertical>(duration, scene);
}

GNNode* GNTransitionProgressVertical::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeBar);
    timer->setMidpoint(GNPoint(0.0f, 0.0f));
    // With x at 0 the full width stays; at 25 a quarter of the height is left.
    timer->setBarChangeRate(GNPoint(0.0f, 1.0f));
    timer->setPercentage(100.0f);
    return timer;
}

} // namespace gannet
