/*
 * Starts the shared runFlip with both angles 90, after the base onEnter has run.
 */
#include "gannet/layers_scenes/GNTransitionFlipY.h"

namespace gannet {

GNTransitionFlipY::GNTransitionFlipY() = default;

GNTransitionFlipY::~GNTransitionFlipY() = default;

GNTransitionFlipY* GNTransitionFlipY::create(float duration, GNScene* scene, int orientation) {
    return createOriented<GNTransitionFlipY>(duration, scene, orientation);
}

GNTransitionFlipY* GNTransitionFlipY::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationUpOver);
}

void GNTransitionFlipY::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // Up-over is passed here whatever orientation create was given; it is also the default there.
    runFlip(kGNTransitionOrientationUpOver, 90.0f, 90.0f, false);
}

} // namespace gannet
