#include "gannet/layers_scenes/GNTransitionScene.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNCamera.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/input/GNTouchDispatcher.h"

#include <cmath>

namespace gannet {

namespace {

// Puts a scene back at the origin, unscaled, unrotated and with the default camera.
void resetScene(GNScene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(GNPoint(0.0f, 0.0f));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

void setTouchDispatching(bool dispatch) {
    if (GNTouchDispatcher* dispatcher = GNDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->setDispatchEvents(dispatch);
    }
}

} // namespace

GNTransitionScene::GNTransitionScene() = default;

GNTransitionScene::~GNTransitionScene() {
    if (mInScene) {
        mInScene->release();
    }
    if (mOutScene) {
        mOutScene->release();
    }
}

GNTransitionScene* GNTransitionScene::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionScene>(duration, scene);
}

bool GNTransitionScene::initWithDuration(float duration, GNScene* scene) {
    if (!gnCheck(scene != nullptr, "Argument scene must be non-nil")) {
        return false;
    }
    if (!GNScene::init()) {
        return false;
    }
    mDuration = duration;
    scene->retain();
    if (mInScene) {
        mInScene->release();
    }
    mInScene = scene;

    GNScene* outScene = GNDirector::sharedDirector()->getRunningScene();
    if (!outScene) {
        // Lets a transition be the very first scene.
        outScene = GNScene::create();
    }
    outScene->retain();
    if (mOutScene) {
        mOutScene->release();
    }
    mOutScene = outScene;

    GNAssert(mInScene != mOutScene, "Incoming scene must be different from the outgoing scene");
    sceneOrder();
    return true;
}

void GNTransitionScene::sceneOrder() {
    mIsInSceneOnTop = true;
}

void GNTransitionScene::draw() {
    GNScene::draw();
    GNScene* first = mIsInSceneOnTop ? mOutScene : mInScene;
    GNScene* second = mIsInSceneOnTop ? mInScene : mOutScene;
    if (first) {
        first->visit();
    }
    if (second) {
        second->visit();
    }
}

void GNTransitionScene::finish() {
    if (mInScene) {
        resetScene(mInScene, true);
    }
    if (mOutScene) {
        resetScene(mOutScene, false);
    }
    schedule(gnScheduleSelector(&GNTransitionScene::setNewScene), 0.0f);
}

void GNTransitionScene::setNewScene(float dt) {
    (void)dt;
    unschedule(gnScheduleSelector(&GNTransitionScene::setNewScene));
    GNDirector* director = GNDirector::sharedDirector();
    // Read before the switch below changes it: it tells how this transition itself was installed.
    mIsSendCleanupToScene = director->isSendCleanupToScene();
    if (mInScene) {
        mHandedOver = true;
        director->replaceScene(mInScene);
    }
    if (mOutScene) {
        mOutScene->setVisible(true);
    }
}

GNFiniteTimeAction* GNTransitionScene::finishAction() {
    return GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::finish));
}

GNFiniteTimeAction* GNTransitionScene::hideOutShowInAction() {
    return GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::hideOutShowIn));
}

void GNTransitionScene::runOnScene(GNNode* node, GNFiniteTimeAction* action) {
    mStartedActions.push_back(StartedAction{node, action});
    node->runAction(action);
}

void GNTransitionScene::runOrFinish(GNNode* node, GNFiniteTimeAction* action) {
    if (node && action) {
        runOnScene(node, action);
        return;
    }
    hideOutShowIn();
    finish();
}

GNSize GNTransitionScene::tileGridSize() {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    // A window without height has no proportion; the tile effect then refuses the grid.
    const float columns = size.height > 0.0f ? std::trunc(size.width / size.height * 12.0f) : 0.0f;
    return GNSize(columns, 12.0f);
}

void GNTransitionScene::hideOutShowIn() {
    if (mInScene) {
        mInScene->setVisible(true);
    }
    if (mOutScene) {
        mOutScene->setVisible(false);
    }
}

void GNTransitionScene::onEnter() {
    GNScene::onEnter();
    setTouchDispatching(false);
    if (mOutScene) {
        mOutScene->onExitTransitionDidStart();
    }
    if (mInScene) {
        mInScene->onEnter();
    }
}

void GNTransitionScene::onExit() {
    GNScene::onExit();
    setTouchDispatching(true);
    if (mOutScene) {
        mOutScene->onExit();
    }
    if (mInScene && mHandedOver) {
        mInScene->onEnterTransitionDidFinish();
    } else if (mInScene && mInScene->isRunning()) {
        // Cut short (the director ends or another scene replaces this one): the incoming scene never comes
        // on stage, so it leaves again instead of finishing an entrance that would register it for good.
        mInScene->onExitTransitionDidStart();
        mInScene->onExit();
    }
    // Finished actions are gone already; those of a transition cut short would hold it for good.
    std::vector<StartedAction> started;
    started.swap(mStartedActions);
    for (StartedAction& entry : started) {
        entry.node->stopAction(entry.action);
    }
}

void GNTransitionScene::cleanup() {
    GNScene::cleanup();
    if (mIsSendCleanupToScene && mOutScene) {
        mOutScene->cleanup();
    }
    if (!mHandedOver && mInScene) {
        mInScene->cleanup();
    }
}

} // namespace gannet
