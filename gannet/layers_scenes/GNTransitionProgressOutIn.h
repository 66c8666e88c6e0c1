#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The out scene shrinks away towards the centre.
class GNTransitionProgressOutIn : public GNTransitionProgress {
public:
    GNTransitionProgressOutIn();
    ~GNTransitionProgressOutIn() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressOutIn* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
};

} // namespace gannet
