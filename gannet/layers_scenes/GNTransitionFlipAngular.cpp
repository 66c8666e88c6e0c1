/*
 * Starts the shared runFlip with the angles -45 and 45, where the X and Y flips pass two equal
 * ones.
 */
#include "gannet/layers_scenes/GNTransitionFlipAngular.h"

namespace gannet {

GNTransitionFlipAngular::GNTransitionFlipAngular() = default;

GNTransitionFlipAngular::~GNTransitionFlipAngular() = default;

GNTransitionFlipAngular* GNTransitionFlipAngular::create(float duration, GNScene* scene, int orientation) {
    return createOriented<GNTransitionFlipAngular>(duration, scene, orientation);
}

GNTransitionFlipAngular* GNTransitionFlipAngular::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationRightOver);
}

void GNTransitionFlipAngular::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // The right-over argument is a constant, independent of the orientation given to create.
    runFlip(kGNTransitionOrientationRightOver, -45.0f, 45.0f, false);
}

} // namespace gannet
