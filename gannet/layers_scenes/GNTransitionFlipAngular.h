#pragma once

#include "gannet/layers_scenes/GNTransitionSceneOriented.h"

namespace gannet {

// Turns the scenes like a card round a slanted axis.
class GNTransitionFlipAngular : public GNTransitionSceneOriented {
public:
    GNTransitionFlipAngular();
    ~GNTransitionFlipAngular() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFlipAngular* create(float duration, GNScene* scene, int orientation);
    // Right-over.
    static GNTransitionFlipAngular* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
