#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The out scene is wiped away counter-clockwise like a clock hand.
class GNTransitionProgressRadialCCW : public GNTransitionProgress {
public:
    GNTransitionProgressRadialCCW();
    ~GNTransitionProgressRadialCCW() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressRadialCCW* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
};

} // namespace gannet
