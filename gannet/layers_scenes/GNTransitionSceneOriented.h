#pragma once

#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// A transition with a direction (kGNTransitionOrientationLeftOver and the like), for the flip families.
class GNTransitionSceneOriented : public GNTransitionScene {
public:
    GNTransitionSceneOriented();
    ~GNTransitionSceneOriented() override;

    // Autoreleased, also when the initialisation failed; the orientation is stored only on success.
    static GNTransitionSceneOriented* create(float duration, GNScene* scene, int orientation);

    using GNTransitionScene::initWithDuration;
    virtual bool initWithDuration(float duration, GNScene* scene, int orientation);

protected:
    int mOrientation = kGNTransitionOrientationLeftOver;
};

} // namespace gannet
