/*
 * Runs a tile fade on the outgoing scene and ends the transition after it. onEnter is shared by
 * the subclasses, which change the sweep by overriding actionWithSize.
 */
#include "gannet/layers_scenes/GNTransitionFadeTR.h"

#include "gannet/actions/GNFadeOutTRTiles.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNStopGrid.h"

namespace gannet {

GNTransitionFadeTR::GNTransitionFadeTR() = default;

GNTransitionFadeTR::~GNTransitionFadeTR() = default;

GNTransitionFadeTR* GNTransitionFadeTR::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionFadeTR>(duration, scene);
}

void GNTransitionFadeTR::sceneOrder() {
    // The shrinking tiles must lie above the incoming scene, or it would cover them.
    mIsInSceneOnTop = false;
}

GNActionInterval* GNTransitionFadeTR::actionWithSize(const GNSize& gridSize) {
    return GNFadeOutTRTiles::create(mDuration, gridSize);
}

GNActionInterval* GNTransitionFadeTR::easeActionWithAction(GNActionInterval* action) {
    return action;
}

void GNTransitionFadeTR::onEnter() {
    GNTransitionScene::onEnter();
    GNActionInterval* fade = actionWithSize(tileGridSize());
    GNActionInterval* eased = fade ? easeActionWithAction(fade) : nullptr;
    // A null action is kept out of GNSequence::create, whose argument list ends at the first null.
    runOrFinish(mOutScene,
                eased ? GNSequence::create(eased, finishAction(), GNStopGrid::create(), nullptr) : nullptr);
}

} // namespace gannet
