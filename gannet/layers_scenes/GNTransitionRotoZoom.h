#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The out scene shrinks to nothing while turning twice; then the in scene grows back turning the other way.
class GNTransitionRotoZoom : public GNTransitionScene {
public:
    GNTransitionRotoZoom();
    ~GNTransitionRotoZoom() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionRotoZoom* create(float duration, GNScene* scene);

    void onEnter() override;
};

} // namespace gannet
