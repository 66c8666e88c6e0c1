#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes round a slanted axis while the out scene shrinks away and the in scene grows back.
class GNTransitionZoomFlipAngular : public GNTransitionSceneOriented {
public:
    GNTransitionZoomFlipAngular();
    ~GNTransitionZoomFlipAngular() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionZoomFlipAngular* create(float duration, GNScene* scene, int orientation);
    // Right-over.
    static GNTransitionZoomFlipAngular* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
