#pragma once

#include "gannet/layers_scenes/GNTransitionMoveInL.h"

namespace gannet {

// The in scene moves in from the top over the out scene.
class GNTransitionMoveInT : public GNTransitionMoveInL {
public:
    GNTransitionMoveInT();
    ~GNTransitionMoveInT() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionMoveInT* create(float duration, GNScene* scene);

    void initScenes() override;
};

} // namespace gannet
