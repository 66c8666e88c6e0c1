#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The out scene shrinks towards its left third while the in scene grows from its right third.
class GNTransitionShrinkGrow : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionShrinkGrow();
    ~GNTransitionShrinkGrow() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionShrinkGrow* create(float duration, GNScene* scene);

    void onEnter() override;
    // Eases out with rate 2.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;
};

} // namespace gannet
