/*
 * Spins and shrinks the out scene in the first half of the duration, then plays the same sequence
 * reversed on the in scene. Both scenes start together, and the built-in delay keeps them apart.
 */
#include "gannet/layers_scenes/GNTransitionRotoZoom.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNScaleBy.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"

namespace gannet {

GNTransitionRotoZoom::GNTransitionRotoZoom() = default;

GNTransitionRotoZoom::~GNTransitionRotoZoom() = default;

GNTransitionRotoZoom* GNTransitionRotoZoom::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionRotoZoom>(duration, scene);
}

void GNTransitionRotoZoom::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene || !mOutScene) {
        return;
    }
    // The reversed scaling multiplies by 1 / 0.001 = 1000, so starting at 0.001 brings the scene
    // to exactly full size.
    mInScene->setScale(0.001f);
    mOutScene->setScale(1.0f);
    mInScene->setAnchorPoint(GNPoint(0.5f, 0.5f));
    mOutScene->setAnchorPoint(GNPoint(0.5f, 0.5f));
    const float half = mDuration / 2.0f;
    GNSequence* rotoZoom = GNSequence::create(
        GNSpawn::create(GNScaleBy::create(half, 0.001f), GNRotateBy::create(half, 720.0f), nullptr),
        GNDelayTime::create(half), nullptr);
    runOnScene(mOutScene, rotoZoom);
    // Reversed, the delay comes first: with a duration of 2 the in scene waits 1 second, then
    // grows for 1 second before finish.
    runOnScene(mInScene, GNSequence::create(rotoZoom->reverse(), finishAction(), nullptr));
}

} // namespace gannet
