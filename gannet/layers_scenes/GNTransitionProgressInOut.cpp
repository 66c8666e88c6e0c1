/*
 * Captures the in scene instead of the out scene and lets its snapshot grow from the middle as the
 * base onEnter runs the timer from 0 to 100. As the captured scene is not mOutScene, onEnter does
 * not hide the out scene.
 */
#include "gannet/layers_scenes/GNTransitionProgressInOut.h"

#include "gannet/misc_nodes/GNRenderTexture.h"

namespace gannet {

GNTransitionProgressInOut::GNTransitionProgressInOut() = default;

GNTransitionProgressInOut::~GNTransitionProgressInOut() = default;

GNTransitionProgressInOut* GNTransitionProgressInOut::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgressInOut>(duration, scene);
}

GNNode* GNTransitionProgressInOut::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    GNProgressTimer* timer = progressTimerOver(texture, kGNProgressTimerTypeBar);
    timer->setMidpoint(GNPoint(0.5f, 0.5f));
    timer->setBarChangeRate(GNPoint(1.0f, 1.0f));
    timer->setPercentage(0.0f);
    return timer;
}

void GNTransitionProgressInOut::sceneOrder() {
    // Drawn first, the live in scene stays behind the out scene; on top it would be seen before
    // its snapshot has grown.
    mIsInSceneOnTop = false;
}

void GNTransitionProgressInOut::setupTransition() {
    mSceneToBeModified = mInScene;
    mFrom = 0.0f;
    mTo = 100.0f;
}

} // namespace gannet
