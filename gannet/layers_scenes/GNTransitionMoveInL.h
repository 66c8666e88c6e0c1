#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The in scene moves in from the left over the out scene, which stays; the subclasses come from the other
// sides. The window size is read when the transition enters.
class GNTransitionMoveInL : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionMoveInL();
    ~GNTransitionMoveInL() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionMoveInL* create(float duration, GNScene* scene);

    void onEnter() override;
    // Places the in scene where the motion starts.
    virtual void initScenes();
    // A new move of the in scene to the origin.
    virtual GNActionInterval* action();
    // Eases out with rate 2.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;
};

} // namespace gannet
