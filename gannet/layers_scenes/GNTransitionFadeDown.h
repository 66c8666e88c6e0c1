#pragma once

#include "gannet/layers_scenes/GNTransitionFadeTR.h"

namespace gannet {

// The out scene's tiles shrink away in a sweep towards the bottom, row by row.
class GNTransitionFadeDown : public GNTransitionFadeTR {
public:
    GNTransitionFadeDown();
    ~GNTransitionFadeDown() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFadeDown* create(float duration, GNScene* scene);

    GNActionInterval* actionWithSize(const GNSize& gridSize) override;
};

} // namespace gannet
