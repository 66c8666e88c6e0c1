#pragma once

#include "gannet/layers_scenes/GNTransitionSlideInL.h"

namespace gannet {

// The in scene slides in from the right and pushes the out scene off to the left.
class GNTransitionSlideInR : public GNTransitionSlideInL {
public:
    GNTransitionSlideInR();
    ~GNTransitionSlideInR() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSlideInR* create(float duration, GNScene* scene);

    void initScenes() override;
    GNActionInterval* action() override;

protected:
    // The in scene is drawn over the out scene.
    void sceneOrder() override;
};

} // namespace gannet
