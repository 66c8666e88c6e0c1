#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The out scene is wiped away clockwise like a clock hand.
class GNTransitionProgressRadialCW : public GNTransitionProgress {
public:
    GNTransitionProgressRadialCW();
    ~GNTransitionProgressRadialCW() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressRadialCW* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
};

} // namespace gannet
