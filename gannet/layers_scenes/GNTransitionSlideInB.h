#pragma once

#include "gannet/layers_scenes/GNTransitionSlideInL.h"

namespace gannet {

// The in scene slides in from the bottom and pushes the out scene off to the top.
class GNTransitionSlideInB : public GNTransitionSlideInL {
public:
    GNTransitionSlideInB();
    ~GNTransitionSlideInB() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSlideInB* create(float duration, GNScene* scene);

    void initScenes() override;
    GNActionInterval* action() override;

protected:
    // The in scene is drawn over the out scene.
    void sceneOrder() override;
};

} // namespace gannet
