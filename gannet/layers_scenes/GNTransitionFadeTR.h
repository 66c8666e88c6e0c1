#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The out scene's tiles shrink away in a sweep towards the top right, showing the in scene; the subclasses
// sweep the other ways.
class GNTransitionFadeTR : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionFadeTR();
    ~GNTransitionFadeTR() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionFadeTR* create(float duration, GNScene* scene);

    void onEnter() override;
    // The tile fade over the whole duration; null for a grid size no tiled grid can have.
    virtual GNActionInterval* actionWithSize(const GNSize& gridSize);
    // Unchanged.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;

protected:
    // The out scene is drawn over the in scene.
    void sceneOrder() override;
};

} // namespace gannet
