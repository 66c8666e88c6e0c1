/*
 * Starts the zooming flip of GNTransitionSceneOriented without any camera tilt. The orientation
 * given at creation, right-over by default, decides which way runFlip turns the scenes.
 */
#include "gannet/layers_scenes/GNTransitionZoomFlipX.h"

namespace gannet {

GNTransitionZoomFlipX::GNTransitionZoomFlipX() = default;

GNTransitionZoomFlipX::~GNTransitionZoomFlipX() = default;

GNTransitionZoomFlipX* GNTransitionZoomFlipX::create(float duration, GNScene* scene, int orientation) {
    return createOriented<GNTransitionZoomFlipX>(duration, scene, orientation);
}

GNTransitionZoomFlipX* GNTransitionZoomFlipX::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationRightOver);
}

void GNTransitionZoomFlipX::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // The base onEnter has to come first; both tilts stay 0.
    runFlip(kGNTransitionOrientationRightOver, 0.0f, 0.0f, true);
}

} // namespace gannet
