#pragma once

#include "gannet/layers_scenes/GNTransitionEaseScene.h"
#include "gannet/layers_scenes/GNTransitionScene.h"

namespace gannet {

// The picture splits into three columns that slide apart showing the out scene and back showing the in
// scene; the scenes swap at half time.
class GNTransitionSplitCols : public GNTransitionScene, public GNTransitionEaseScene {
public:
    GNTransitionSplitCols();
    ~GNTransitionSplitCols() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSplitCols* create(float duration, GNScene* scene);

    void onEnter() override;
    // The split over half the duration.
    virtual GNActionInterval* action();
    // Eases in and out with rate 3.
    GNActionInterval* easeActionWithAction(GNActionInterval* action) override;
};

} // namespace gannet
