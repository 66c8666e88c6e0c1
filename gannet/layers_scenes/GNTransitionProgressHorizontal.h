#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The out scene is wiped away horizontally.
class GNTransitionProgressHorizontal : public GNTransitionProgress {
public:
    GNTransitionProgressHorizontal();
    ~GNTransitionProgressHorizontal() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressHorizontal* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
};

} // namespace gannet
