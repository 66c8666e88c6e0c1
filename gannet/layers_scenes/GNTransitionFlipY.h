#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes like a card round the horizontal axis.
class GNTransitionFlipY : public GNTransitionSceneOriented {
public:
    GNTransitionFlipY();
    ~GNTransitionFlipY() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFlipY* create(float duration, GNScene* scene, int orientation);
    // Up-over.
    static GNTransitionFlipY* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
