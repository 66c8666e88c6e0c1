#pragma once

#include "gannet/layers_scenes/GNTransitionProgress.h"

namespace gannet {

// The in scene grows from the centre over the out scene, which stays visible.
class GNTransitionProgressInOut : public GNTransitionProgress {
public:
    GNTransitionProgressInOut();
    ~GNTransitionProgressInOut() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionProgressInOut* create(float duration, GNScene* scene);

    GNNode* progressTimerNodeWithRenderTexture(GNRenderTexture* texture) override;
    // The in scene is snapshot and wiped in, 0 to 100.
    void setupTransition() override;

protected:
    void sceneOrder() override;
};

} // namespace gannet
