#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes like a card round the vertical axis.
class GNTransitionFlipX : public GNTransitionSceneOriented {
public:
    GNTransitionFlipX();
    ~GNTransitionFlipX() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFlipX* create(float duration, GNScene* scene, int orientation);
    // Right-over.
    static GNTransitionFlipX* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
