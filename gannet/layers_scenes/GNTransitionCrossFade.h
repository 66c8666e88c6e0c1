#pragma once

#include "gannet/layers_scenes/GNTransitionFade.h"

namespace gannet {

// Takes a snapshot of each scene into a render texture when it starts and fades the outgoing snapshot
// away over the incoming one; the live scenes are not drawn meanwhile.
class GNTransitionCrossFade : public GNTransitionScene {
public:
    GNTransitionCrossFade();
    ~GNTransitionCrossFade() override;

    // Autoreleased; null when the transition cannot be initialised.
    static GNTransitionCrossFade* create(float duration, GNScene* scene);

    void onEnter() override;
    void onExit() override;
    // Draws nothing: only the snapshots are shown.
    void draw() override;
};

} // namespace gannet
