/*
 * Supplies the radial timer for the out scene's snapshot with its direction reversed; the base
 * onEnter takes it from 100 to 0.
 */
#include "gannet/layers_scenes/GNTransitionProgressRadialCW.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressRadialCW::GNTransitionProgressRadialCW() = default;

GNTransitionProgressRadialCW::~GNTransitionProgressRadialCW() = default;

GNTransitionProgressRadialCW* GNTransitionProgressRadialCW::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressRadialCW>(duration, scene);
}

GNNode* GNTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeRadial);
    timer->setReverseDirection(true);
    // Matches mFrom, so the snapshot is whole before the action's first step.
    timer->setPercentage(100.0f);
    return timer;
}

} // namespace gannet
