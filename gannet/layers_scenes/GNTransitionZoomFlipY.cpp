/*
 * Starts the zooming flip of GNTransitionSceneOriented with the camera tilted by 90 degrees for
 * both scenes. The orientation given at creation, up-over by default, decides which way runFlip
 * turns them.
 */
#include "gannet/layers_scenes/GNTransitionZoomFlipY.h"

namespace gannet {

GNTransitionZoomFlipY::GNTransitionZoomFlipY() = default;

GNTransitionZoomFlipY::~GNTransitionZoomFlipY() = default;

GNTransitionZoomFlipY* GNTransitionZoomFlipY::create(float duration, GNScene* scene, int orientation) {
    return createOriented<GNTransitionZoomFlipY>(duration, scene, orientation);
}

GNTransitionZoomFlipY* GNTransitionZoomFlipY::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationUpOver);
}

void GNTransitionZoomFlipY::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // Compared with up-over here, so up-over is the positive turn.
    runFlip(kGNTransitionOrientationUpOver, 90.0f, 90.0f, true);
}

} // namespace gannet
