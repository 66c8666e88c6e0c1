/*
 * Replaces the column effect of GNTransitionSplitCols with a row effect; the inherited onEnter
 * calls action() and adds the reverse, the scene swap, the easing and the finish.
 */
#include "gannet/layers_scenes/GNTransitionSplitRows.h"

#include "gannet/actions/GNSplitRows.h"

namespace gannet {

GNTransitionSplitRows::GNTransitionSplitRows() = default;

GNTransitionSplitRows::~GNTransitionSplitRows() = default;

GNTransitionSplitRows* GNTransitionSplitRows::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSplitRows>(duration, scene);
}

GNActionInterval* GNTransitionSplitRows::action() {
    return GNSplitRows::create(mDuration / 2.0f, 3);
}

} // namespace gannet
