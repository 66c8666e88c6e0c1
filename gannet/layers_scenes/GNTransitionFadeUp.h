#pragma once

#include "gannet/layers_scenes/GNTransitionFadeTR.h"

namespace gannet {

// The out scene's tiles shrink away in a sweep towards the top, row by row.
class GNTransitionFadeUp : public GNTransitionFadeTR {
public:
    GNTransitionFadeUp();
    ~GNTransitionFadeUp() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFadeUp* create(float duration, GNScene* scene);

    GNActionInterval* actionWithSize(const GNSize& gridSize) override;
};

} // namespace gannet
