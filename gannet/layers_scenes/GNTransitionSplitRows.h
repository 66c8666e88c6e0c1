#pragma once

#include "gannet/layers_scenes/GNTransitionSplitCols.h"

namespace gannet {

// The picture splits into three rows that slide apart sideways and back; the scenes swap at half time.
class GNTransitionSplitRows : public GNTransitionSplitCols {
public:
    GNTransitionSplitRows();
    ~GNTransitionSplitRows() override;

    // Autoreleased; null without an incoming scene.
    static GNTransitionSplitRows* create(float duration, GNScene* scene);

    GNActionInterval* action() override;
};

} // namespace gannet
