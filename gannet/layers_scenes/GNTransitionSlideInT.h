#pragma once

#include "gannet/layers_scenes/GNTransitionSlideInL.h"

namespace gannet {

// The in scene slides in from the top and pushes the out scene off to the bottom.
class GNTransitionSlideInT : public GNTransitionSlideInL {
public:
    GNTransitionSlideInT();
    ~GNTransitionSlideInT() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSlideInT* create(float duration, GNScene* scene);

    void initScenes() override;
    GNActionInterval* action() override;

protected:
    // The out scene is drawn over the in scene.
    void sceneOrder() override;
};

} // namespace gannet
