/*
 * Splits the duration into quarters and runs one sequence on each scene, the incoming one waiting
 * for half the time. Only the incoming scene's sequence carries the finish action, since it ends
 * last.
 */
#include "gannet/layers_scenes/GNTransitionJumpZoom.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNJumpBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionJumpZoom::GNTransitionJumpZoom() = default;

GNTransitionJumpZoom::~GNTransitionJumpZoom() = default;

GNTransitionJumpZoom* GNTransitionJumpZoom::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionJumpZoom>(duration, scene);
}

void GNTransitionJumpZoom::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene || !mOutScene) {
        return;
    }
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    mInScene->setScale(0.5f);
    // One window width to the right, which the jump by minus that width brings back to x = 0.
    mInScene->setPosition(GNPoint(size.width, 0.0f));
    mInScene->setAnchorPoint(GNPoint(0.5f, 0.5f));
    mOutScene->setAnchorPoint(GNPoint(0.5f, 0.5f));
    // With a duration of 4 seconds the outgoing scene shrinks in second 1 and jumps in second 2;
    // the incoming one jumps in second 3 and grows in second 4.
    const float quarter = mDuration / 4.0f;
    GNJumpBy* jump = GNJumpBy::create(quarter, GNPoint(-size.width, 0.0f), size.width / 4.0f, 2);
    GNScaleTo* scaleIn = GNScaleTo::create(quarter, 1.0f);
    GNScaleTo* scaleOut = GNScaleTo::create(quarter, 0.5f);
    runOnScene(mOutScene, GNSequence::create(scaleOut, jump, nullptr));
    // A jump of its own: one action object must not run on two scenes, which may overlap in one frame.
    GNFiniteTimeAction* jumpIn = gnAutoreleasedCopy(jump);
    runOnScene(mInScene,
               GNSequence::create(GNDelayTime::create(mDuration / 2.0f),
                                  GNSequence::create(jumpIn, scaleIn, nullptr), finishAction(), nullptr));
}

} // namespace gannet
