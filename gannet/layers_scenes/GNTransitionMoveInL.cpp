/*
 * Slides the in scene from one window width left of the origin to (0, 0). On enter the start
 * position is set, then the eased move runs on the scene and ends in finish. The other directions
 * reuse all of this and override only initScenes.
 */
#include "gannet/layers_scenes/GNTransitionMoveInL.h"

#include "gannet/actions/GNEaseOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionMoveInL::GNTransitionMoveInL() = default;

GNTransitionMoveInL::~GNTransitionMoveInL() = default;

GNTransitionMoveInL* GNTransitionMoveInL::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionMoveInL>(duration, scene);
}

void GNTransitionMoveInL::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene) {
        return;
    }
    // The move is given only its target, so the start has to be in place before the action runs.
    initScenes();
    runOnScene(mInScene, GNSequence::create(easeActionWithAction(action()), finishAction(), nullptr));
}

void GNTransitionMoveInL::initScenes() {
    mInScene->setPosition(GNPoint(-GNDirector::sharedDirector()->getWinSize().width, 0.0f));
}

GNActionInterval* GNTransitionMoveInL::action() {
    return GNMoveTo::create(mDuration, GNPoint(0.0f, 0.0f));
}

GNActionInterval* GNTransitionMoveInL::easeActionWithAction(GNActionInterval* action) {
    return GNEaseOut::create(action, 2.0f);
}

} // namespace gannet
