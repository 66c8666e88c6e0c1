/*
 * Turns the slide of GNTransitionSlideInL into a leftward one. The inherited onEnter places the in
 * scene through initScenes and moves both scenes with action, so the two offsets must cancel out.
 */
#include "gannet/layers_scenes/GNTransitionSlideInR.h"

#include "gannet/actions/GNMoveBy.h"

namespace gannet {

GNTransitionSlideInR::GNTransitionSlideInR() = default;

GNTransitionSlideInR::~GNTransitionSlideInR() = default;

GNTransitionSlideInR* GNTransitionSlideInR::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSlideInR>(duration, scene);
}

void GNTransitionSlideInR::sceneOrder() {
    mIsInSceneOnTop = true;
}

// In a window 960 wide the scene starts at x = 959.5, and the move of -959.5 brings it to 0.
void GNTransitionSlideInR::initScenes() {
    const GNSize distance = slideDistance();
    mInScene->setPosition(GNPoint(distance.width, 0.0f));
}

GNActionInterval* GNTransitionSlideInR::action() {
    const GNSize distance = slideDistance();
    return GNMoveBy::create(mDuration, GNPoint(-distance.width, 0.0f));
}

} // namespace gannet
