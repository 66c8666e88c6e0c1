/*
 * Turns the slide of GNTransitionSlideInL into a downward one. The inherited onEnter places the in
 * scene through initScenes and moves both scenes with action, so the two offsets must cancel out.
 */
#include "gannet/layers_scenes/GNTransitionSlideInT.h"

#include "gannet/actions/GNMoveBy.h"

namespace gannet {

GNTransitionSlideInT::GNTransitionSlideInT() = default;

GNTransitionSlideInT::~GNTransitionSlideInT() = default;

GNTransitionSlideInT* GNTransitionSlideInT::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSlideInT>(duration, scene);
}

void GNTransitionSlideInT::sceneOrder() {
    mIsInSceneOnTop = false;
}

// In a window 640 high the scene starts at y = 639.5, and the move of -639.5 brings it to 0.
void GNTransitionSlideInT::initScenes() {
    const GNSize distance = slideDistance();
    mInScene->setPosition(GNPoint(0.0f, distance.height));
}

GNActionInterval* GNTransitionSlideInT::action() {
    const GNSize distance = slideDistance();
    return GNMoveBy::create(mDuration, GNPoint(0.0f, -distance.height));
}

} // namespace gannet
