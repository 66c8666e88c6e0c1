#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The out scene is wiped away vertically.
class GNTransitionProgressVertical : public GNTransitionProgress {
public:
    GNTransitionProgressVertical();
    ~GNTransitionProgressVertical() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressVertical* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
};

} // namespace gannet
