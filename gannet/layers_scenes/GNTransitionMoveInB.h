#pragma once

#include "gannet/layers_scenes/GNTransitionMoveInL.h"

namespace gannet {

// The in scene moves in from the bottom over the out scene.
class GNTransitionMoveInB : public GNTransitionMoveInL {
public:
    GNTransitionMoveInB();
    ~GNTransitionMoveInB() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionMoveInB* create(float duration, GNScene* scene);

    void initScenes() override;
};

} // namespace gannet
