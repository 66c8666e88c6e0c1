/*
 * Starts the zooming flip of GNTransitionSceneOriented with the camera tilted. The orientation
 * given at creation, right-over by default, decides which way runFlip turns the scenes.
 */
#include "gannet/layers_scenes/GNTransitionZoomFlipAngular.h"

namespace gannet {

GNTransitionZoomFlipAngular::GNTransitionZoomFlipAngular() = default;

GNTransitionZoomFlipAngular::~GNTransitionZoomFlipAngular() = default;

GNTransitionZoomFlipAngular* GNTransitionZoomFlipAngular::create(float duration, GNScene* scene,
                                                                 int orientation) {
    return createOriented<GNTransitionZoomFlipAngular>(duration, scene, orientation);
}

GNTransitionZoomFlipAngular* GNTransitionZoomFlipAngular::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationRightOver);
}

void GNTransitionZoomFlipAngular::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // The tilts are opposite, -45 for the in scene and 45 for the out scene. Right-over turns the
    // in scene from 270 to 360 degrees, another orientation from 90 to 0.
    runFlip(kGNTransitionOrientationRightOver, -45.0f, 45.0f, true);
}

} // namespace gannet
