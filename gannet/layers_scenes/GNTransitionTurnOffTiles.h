#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The out scene's tiles switch off in a shuffled order, the same on every run, showing the in scene.
class GNTransitionTurnOffTiles : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionTurnOffTiles();
    ~GNTransitionTurnOffTiles() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionTurnOffTiles* create(float duration, GNScene* scene);

    void onEnter() override;
    // Unchanged.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;

protected:
    // The out scene is drawn over the in scene.
    void sceneOrder() override;
};

} // namespace gannet
