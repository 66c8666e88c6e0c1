#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The out scene shrinks to half and jumps off to the left; the in scene jumps in from the right at half
// size and grows to full size.
class GNTransitionJumpZoom : public GNTransitionScene {
public:
    GNTransitionJumpZoom();
    ~GNTransitionJumpZoom() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionJumpZoom* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
