/*
 * Supplies a bar timer centred on the snapshot of the out scene, which the base onEnter shrinks
 * from 100 to 0.
 */
#include "gannet/layers_scenes/GNTransitionProgressOutIn.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressOutIn::GNTransitionProgressOutIn() = default;

GNTransitionProgressOutIn::~GNTransitionProgressOutIn() = default;

GNTransitionProgressOutIn* GNTransitionProgressOutIn::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressOutIn>(duration, scene);
}

GNNode* GNTransitionProgressOutIn::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeBar);
    timer->setMidpoint(GNPoint(0.5f, 0.5f));
    // Both sides follow the percentage: at 50 the rectangle has half the width and half the
    // height.
    timer->setBarChangeRate(GNPoint(1.0f, 1.0f));
    timer->setPercentage(100.0f);
    return timer;
}

} // namespace gannet
