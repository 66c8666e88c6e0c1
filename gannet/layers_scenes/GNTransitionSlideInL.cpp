/*
 * Runs the slide that all four directions share. onEnter places the in scene, then gives both
 * scenes the same eased move, so they travel together like one strip. A subclass changes the
 * direction by overriding initScenes and action, whose offsets must cancel out for the in scene to
 * end at the origin.
 */
#include "gannet/layers_scenes/GNTransitionSlideInL.h"

#include "gannet/actions/GNEaseOut.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"

namespace gannet {

namespace {

// Half a point short of the window side, so the scenes meet without a seam.
constexpr float kSlideAdjustment = 0.5f;

} // namespace

GNTransitionSlideInL::GNTransitionSlideInL() = default;

GNTransitionSlideInL::~GNTransitionSlideInL() = default;

GNTransitionSlideInL* GNTransitionSlideInL::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionSlideInL>(duration, scene);
}

void GNTransitionSlideInL::sceneOrder() {
    mIsInSceneOnTop = false;
}

GNSize GNTransitionSlideInL::slideDistance() {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    return GNSize(size.width - kSlideAdjustment, size.height - kSlideAdjustment);
}

void GNTransitionSlideInL::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene || !mOutScene) {
        return;
    }
    // The move is relative, so the in scene has to be at its starting place before the action
    // runs.
    initScenes();
    // action() is called twice so that each scene runs an action object of its own.
    GNActionInterval* in = easeActionWithAction(action());
    GNActionInterval* out = easeActionWithAction(action());
    runOnScene(mInScene, in);
    runOnScene(mOutScene, GNSequence::create(out, finishAction(), nullptr));
}

void GNTransitionSlideInL::initScenes() {
    // In a window 960 wide the in scene goes from -959.5 to 0, and the out scene from 0 to 959.5.
    mInScene->setPosition(GNPoint(-slideDistance().width, 0.0f));
}

GNActionInterval* GNTransitionSlideInL::action() {
    return GNMoveBy::create(mDuration, GNPoint(slideDistance().width, 0.0f));
}

GNActionInterval* GNTransitionSlideInL::easeActionWithAction(GNActionInterval* action) {
    return GNEaseOut::create(action, 2.0f);
}

} // namespace gannet
