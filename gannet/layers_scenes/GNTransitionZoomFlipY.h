#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes round the horizontal axis while the out scene shrinks away and the in scene grows back.
class GNTransitionZoomFlipY : public GNTransitionSceneOriented {
public:
    GNTransitionZoomFlipY();
    ~GNTransitionZoomFlipY() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionZoomFlipY* create(float duration, GNScene* scene, int orientation);
    // Up-over.
    static GNTransitionZoomFlipY* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
