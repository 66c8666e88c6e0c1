#pragma once

#include "gannet/layers_scenes/GNScene.h"

namespace kestrelmoor {

// An empty scene that brings the banner back when it is left. Main thread only.
class InterstitialScene : public gannet::GNScene {
public:
    // Null when the scene cannot start. Autoreleased.
    static InterstitialScene* create();

    // Leaves as any scene does, then shows the banner.
    void onExit() override;
};

} // namespace kestrelmoor
