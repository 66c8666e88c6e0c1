#pragma once

// A scene change without a visible effect: the outgoing scene stays as it is for the duration, then the
// incoming one takes over. Main thread only.

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace kestrelmoor {

class GNEmptyTransition : public gannet::GNTransitionScene {
public:
    // Autoreleased; null without an incoming scene.
    static GNEmptyTransition* create(float duration, gannet::GNScene* scene);

    bool initWithDuration(float duration, gannet::GNScene* scene) override;
};

} // namespace kestrelmoor
