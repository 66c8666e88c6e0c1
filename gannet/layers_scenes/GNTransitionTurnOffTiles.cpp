/*
 * Runs a tile effect on the out scene, which lies on top, so that the in scene appears through the
 * gaps. onEnter builds the effect, passes it through the easing hook and appends the finish and
 * the removal of the grid.
 */
#include "gannet/layers_scenes/GNTransitionTurnOffTiles.h"

#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNStopGrid.h"
#include "gannet/actions/GNTurnOffTiles.h"

namespace gannet {

GNTransitionTurnOffTiles::GNTransitionTurnOffTiles() = default;

GNTransitionTurnOffTiles::~GNTransitionTurnOffTiles() = default;

GNTransitionTurnOffTiles* GNTransitionTurnOffTiles::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionTurnOffTiles>(duration, scene);
}

void GNTransitionTurnOffTiles::sceneOrder() {
    mIsInSceneOnTop = false;
}

GNActionInterval* GNTransitionTurnOffTiles::easeActionWithAction(GNActionInterval* action) {
    return action;
}

void GNTransitionTurnOffTiles::onEnter() {
    GNTransitionScene::onEnter();
    // The effect takes the full duration, since nothing is played back afterwards. If it cannot be
    // made, runOrFinish gets null.
    GNTurnOffTiles* tiles = GNTurnOffTiles::create(mDuration, tileGridSize());
    GNActionInterval* eased = tiles ? easeActionWithAction(tiles) : nullptr;
    runOrFinish(mOutScene,
                eased ? GNSequence::create(eased, finishAction(), GNStopGrid::create(), nullptr) : nullptr);
}

} // namespace gannet
