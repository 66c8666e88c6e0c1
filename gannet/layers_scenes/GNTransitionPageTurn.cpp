/*
 * Turns one scene like a page with a 3D grid action. The flag stored at init decides both the
 * drawing order and, on enter, which scene gets the action: the out scene forwards, the in scene
 * with the time-reversed turn backwards. If the action cannot be made, runOrFinish ends the
 * transition at once.
 */
#include "gannet/layers_scenes/GNTransitionPageTurn.h"

#include "gannet/actions/GNPageTurn3D.h"
#include "gannet/actions/GNReverseTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNStopGrid.h"
#include "gannet/base/GNDirector.h"

namespace gannet {

GNTransitionPageTurn::GNTransitionPageTurn() = default;

GNTransitionPageTurn::~GNTransitionPageTurn() = default;

GNTransitionPageTurn* GNTransitionPageTurn::create(float duration, GNScene* scene, bool backwards) {
    return gnCreateAutoreleased<GNTransitionPageTurn>([&](GNTransitionPageTurn* transition) {
        return transition->initWithDuration(duration, scene, backwards);
    });
}

bool GNTransitionPageTurn::initWithDuration(float duration, GNScene* scene, bool backwards) {
    mBack = backwards;
    return GNTransitionScene::initWithDuration(duration, scene);
}

void GNTransitionPageTurn::sceneOrder() {
    mIsInSceneOnTop = mBack;
}

GNActionInterval* GNTransitionPageTurn::actionWithSize(const GNSize& gridSize) {
    GNPageTurn3D* turn = GNPageTurn3D::create(mDuration, gridSize);
    // A null turn is handed back as it is, so onEnter can pass null on to runOrFinish.
    if (!turn || !mBack) {
        return turn;
    }
    return GNReverseTime::create(turn);
}

void GNTransitionPageTurn::onEnter() {
    GNTransitionScene::onEnter();
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    // A square window turns as a portrait one.
    const GNSize gridSize = size.width > size.height ? GNSize(16.0f, 12.0f) : GNSize(12.0f, 16.0f);
    // The longer side gets the 16 cells: 480 by 320 gives 16 columns and 12 rows, 320 by 480 gives
    // 12 and 16.
    GNActionInterval* turn = actionWithSize(gridSize);
    if (mBack) {
        if (mInScene) {
            // Keeps the page from showing flat before the reversed turn begins; GNShow at the head
            // of the sequence reveals it, and without a turn hideOutShowIn does so inside
            // runOrFinish.
            mInScene->setVisible(false);
        }
        runOrFinish(mInScene, turn ? GNSequence::create(GNShow::create(), turn, finishAction(),
                                                        GNStopGrid::create(), nullptr)
                                   : nullptr);
    } else {
        runOrFinish(mOutScene,
                    turn ? GNSequence::create(turn, finishAction(), GNStopGrid::create(), nullptr) : nullptr);
    }
}

} // namespace gannet
