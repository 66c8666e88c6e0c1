#pragma once

#include "gannet/layers_scenes/GNTransitionMoveInL.h"

namespace gannet {

// The in scene moves in from the right over the out scene.
class GNTransitionMoveInR : public GNTransitionMoveInL {
public:
    GNTransitionMoveInR();
    ~GNTransitionMoveInR() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionMoveInR* create(float duration, GNScene* scene);

    void initScenes() override;
};

} // namespace gannet
