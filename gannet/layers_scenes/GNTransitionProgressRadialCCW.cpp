/*
 * Supplies a radial timer that sweeps the snapshot of the out scene away as the base onEnter runs
 * it from 100 to 0.
 */
#include "gannet/layers_scenes/GNTransitionProgressRadialCCW.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressRadialCCW::GNTransitionProgressRadialCCW() = default;

GNTransitionProgressRadialCCW::~GNTransitionProgressRadialCCW() = default;

GNTransitionProgressRadialCCW* GNTransitionProgressRadialCCW::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressRadialCCW>(duration, scene);
}

GNNode* GNTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeRadial);
    // This flag alone sets the sweep apart from GNTransitionProgressRadialCW, which passes true.
    timer->setReverseDirection(false);
    timer->setPercentage(100.0f);
    return timer;
}

} // namespace gannet
