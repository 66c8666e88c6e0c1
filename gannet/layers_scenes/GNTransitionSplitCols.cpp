/*
 * Plays a grid effect forwards, swaps the scenes and plays the effect backwards, all as one eased
 * sequence on the transition node. A subclass needs to override only action() to change the
 * effect.
 */
#include "gannet/layers_scenes/GNTransitionSplitCols.h"

#include "gannet/actions/GNEaseInOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSplitCols.h"
#include "gannet/actions/GNStopGrid.h"

namespace gannet {

GNTransitionSplitCols::GNTransitionSplitCols() = default;

GNTransitionSplitCols::~GNTransitionSplitCols() = default;

GNTransitionSplitCols* GNTransitionSplitCols::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSplitCols>(duration, scene);
}

// Half the duration, because the reverse takes the other half: a transition of 2 seconds splits
// for 1 and closes for 1.
GNActionInterval* GNTransitionSplitCols::action() {
    return GNSplitCols::create(mDuration / 2.0f, 3);
}

GNActionInterval* GNTransitionSplitCols::easeActionWithAction(GNActionInterval* action) {
    return GNEaseInOut::create(action, 3.0f);
}

void GNTransitionSplitCols::onEnter() {
    GNTransitionScene::onEnter();
    if (mInScene) {
        mInScene->setVisible(false);
    }
    // The transition itself carries the grid: it takes the out scene apart and puts the in scene together.
    GNActionInterval* split = action();
    // A null from any step is handed on, so runOrFinish receives null instead of a sequence with a
    // gap.
    GNFiniteTimeAction* back = split ? split->reverse() : nullptr;
    GNSequence* apartAndBack =
        back ? GNSequence::create(split, hideOutShowInAction(), back, nullptr) : nullptr;
    // The easing wraps the whole way there and back, so the motion is fastest around the swap and
    // not slowed there.
    GNActionInterval* eased = apartAndBack ? easeActionWithAction(apartAndBack) : nullptr;
    runOrFinish(this,
                eased ? GNSequence::create(eased, finishAction(), GNStopGrid::create(), nullptr) : nullptr);
}

} // namespace gannet
