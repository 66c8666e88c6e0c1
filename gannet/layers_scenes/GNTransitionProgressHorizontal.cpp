/*
 * Supplies the bar-shaped timer that GNTransitionProgress::onEnter runs from 100 down to 0 over
 * the snapshot of the out scene.
 */
#include "gannet/layers_scenes/GNTransitionProgressHorizontal.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressHorizontal::GNTransitionProgressHorizontal() = default;

GNTransitionProgressHorizontal::~GNTransitionProgressHorizontal() = default;

GNTransitionProgressHorizontal* GNTransitionProgressHorizontal::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressHorizontal>(duration, scene);
}

GNNode* GNTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeBar);
    timer->setMidpoint(GNPoint(1.0f, 0.0f));
    // Only the width follows the percentage: at 25 a quarter of it is left, still at full height.
    timer->setBarChangeRate(GNPoint(1.0f, 0.0f));
    timer->setPercentage(100.0f);
    return timer;
}

} // namespace gannet
