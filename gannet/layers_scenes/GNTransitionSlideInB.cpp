/*
 * Turns the slide of GNTransitionSlideInL into an upward one. The inherited onEnter calls
 * initScenes and then action, so the two must use opposite offsets of the same size.
 */
#include "gannet/layers_scenes/GNTransitionSlideInB.h"

#include "gannet/actions/GNMoveBy.h"

namespace gannet {

GNTransitionSlideInB::GNTransitionSlideInB() = default;

GNTransitionSlideInB::~GNTransitionSlideInB() = default;

GNTransitionSlideInB* GNTransitionSlideInB::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSlideInB>(duration, scene);
}

void GNTransitionSlideInB::sceneOrder() {
    mIsInSceneOnTop = true;
}

// In a window 640 high the scene starts at y = -639.5, and the move of +639.5 brings it to 0.
void GNTransitionSlideInB::initScenes() {
    const GNSize distance = slideDistance();
    mInScene->setPosition(GNPoint(0.0f, -distance.height));
}

GNActionInterval* GNTransitionSlideInB::action() {
    const GNSize distance = slideDistance();
    return GNMoveBy::create(mDuration, GNPoint(0.0f, distance.height));
}

} // namespace gannet
