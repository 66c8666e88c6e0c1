/*
 * Starts the shared runFlip with both angles 0, after the base onEnter has run.
 */
#include "gannet/layers_scenes/GNTransitionFlipX.h"

namespace gannet {

GNTransitionFlipX::GNTransitionFlipX() = default;

GNTransitionFlipX::~GNTransitionFlipX() = default;

GNTransitionFlipX* GNTransitionFlipX::create(float duration, GNScene* scene, int orientation) {
    return createOriented<GNTransitionFlipX>(duration, scene, orientation);
}

GNTransitionFlipX* GNTransitionFlipX::create(float duration, GNScene* scene) {
    return create(duration, scene, kGNTransitionOrientationRightOver);
}

void GNTransitionFlipX::onEnter() {
    GNTransitionSceneOriented::onEnter();
    // Right-over is passed here whatever orientation create was given; it is also the default
    // there.
    runFlip(kGNTransitionOrientationRightOver, 0.0f, 0.0f, false);
}

} // namespace gannet
