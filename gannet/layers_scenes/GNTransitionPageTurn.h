#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

class GNActionInterval;

// The out scene curls away like a book page from the in scene; backwards, the in scene curls in over the
// out scene.
class GNTransitionPageTurn : public GNTransitionScene {
public:
    GNTransitionPageTurn();
    ~GNTransitionPageTurn() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionPageTurn* create(float duration, GNScene* scene, bool backwards);

    using GNTransitionScene::initWithDuration;
    // The flag is stored first: the drawing order follows it.
    virtual bool initWithDuration(float duration, GNScene* scene, bool backwards);

    void onEnter() override;
    // The page turn over the whole duration, reversed when backwards.
    GNActionInterval* actionWithSize(const GNSize& gridSize);

protected:
    // The turning page is drawn on top.
    void sceneOrder() override;

    bool mBack = false;
};

} // namespace gannet
