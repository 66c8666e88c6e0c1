/*
 * Cross-scales two scenes over the same duration, one shrinking almost to nothing while the other
 * grows to full size. onEnter sets the starting scales and anchors, then runs one eased scale on
 * each scene.
 */
#include "gannet/layers_scenes/GNTransitionShrinkGrow.h"

#include "gannet/actions/GNEaseOut.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"

namespace gannet {

GNTransitionShrinkGrow::GNTransitionShrinkGrow() = default;

GNTransitionShrinkGrow::~GNTransitionShrinkGrow() = default;

GNTransitionShrinkGrow* GNTransitionShrinkGrow::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionShrinkGrow>(duration, scene);
}

GNActionInterval* GNTransitionShrinkGrow::easeActionWithAction(GNActionInterval* action) {
    return GNEaseOut::create(action, 2.0f);
}

void GNTransitionShrinkGrow::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene || !mOutScene) {
        return;
    }
    mInScene->setScale(0.001f);
    mOutScene->setScale(1.0f);
    // Scaling keeps the anchor point in place, so in a scene 960 wide the in scene grows about x =
    // 640 and the out scene shrinks about x = 320.
    mInScene->setAnchorPoint(GNPoint(2.0f / 3.0f, 0.5f));
    mOutScene->setAnchorPoint(GNPoint(1.0f / 3.0f, 0.5f));
    runOnScene(mInScene, easeActionWithAction(GNScaleTo::create(mDuration, 1.0f)));
    // Only one of the two sequences carries the finish, so it runs once.
    runOnScene(mOutScene, GNSequence::create(easeActionWithAction(GNScaleTo::create(mDuration, 0.01f)),
                                             finishAction(), nullptr));
}

} // namespace gannet
