#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes round the vertical axis while the out scene shrinks away and the in scene grows back.
class GNTransitionZoomFlipX : public GNTransitionSceneOriented {
public:
    GNTransitionZoomFlipX();
    ~GNTransitionZoomFlipX() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionZoomFlipX* create(float duration, GNScene* scene, int orientation);
    // Right-over.
    static GNTransitionZoomFlipX* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
