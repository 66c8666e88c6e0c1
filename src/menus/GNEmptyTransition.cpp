/*
 * Builds the transition as a timed action sequence: a delay of the full duration, then the base
 * class's finishing action.
 */
#include "src/menus/GNEmptyTransition.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"

namespace kestrelmoor {

GNEmptyTransition* GNEmptyTransition::create(float duration, gannet::GNScene* scene) {
    return createTransition<GNEmptyTransition>(duration, scene);
}

bool GNEmptyTransition::initWithDuration(float duration, gannet::GNScene* scene) {
    if (!GNTransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    // Reached only once the base init has succeeded, so a failed transition starts no actions.
    runOnScene(this, gannet::GNSequence::create(gannet::GNDelayTime::create(duration), finishAction(), nullptr));
    return true;
}

} // namespace kestrelmoor
