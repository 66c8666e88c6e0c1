#pragma once

#include "gannet/layers_scenes/GNTransitionFadeTR.h"

namespace gannet {

// The out scene's tiles shrink away in a sweep towards the bottom left.
class GNTransitionFadeBL : public GNTransitionFadeTR {
public:
    GNTransitionFadeBL();
    ~GNTransitionFadeBL() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFadeBL* create(float duration, GNScene* scene);

    GNActionInterval* actionWithSize(const GNSize& gridSize) override;
};

} // namespace gannet
