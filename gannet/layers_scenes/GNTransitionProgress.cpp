/*
 * Wipes between two scenes by drawing one of them into a window-sized render texture and animating
 * a progress timer that shows it. On enter, setupTransition chooses the scene and the percentages,
 * the scene is visited into the texture, and the virtual progressTimerNodeWithRenderTexture builds
 * the node. The node runs from mFrom to mTo over mDuration and then calls finish; onExit removes
 * it.
 */
#include "gannet/layers_scenes/GNTransitionProgress.h"

#include "gannet/actions/GNProgressFromTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {

GNTransitionProgress::GNTransitionProgress() = default;

GNTransitionProgress::~GNTransitionProgress() = default;

GNTransitionProgress* GNTransitionProgress::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionProgress>(duration, scene);
}

void GNTransitionProgress::sceneOrder() {
    mIsInSceneOnTop = false;
}

void GNTransitionProgress::setupTransition() {
    mSceneToBeModified = mOutScene;
    mFrom = 100.0f;
    mTo = 0.0f;
}

GNNode* GNTransitionProgress::progressTimerNodeWithRenderTexture(GNRenderTexture* texture) {
    (void)texture;
    GNAssert(false, "override me - abstract class");
    return nullptr;
}

// Uses the texture and its sprite unchecked: onEnter asks for the node only when both exist, and
// an override called from elsewhere must keep to that.
GNProgressTimer* GNTransitionProgress::progressTimerOver(GNRenderTexture* texture, GNProgressTimerType type) {
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    GNProgressTimer* timer = GNProgressTimer::create(texture->getSprite());
    // The render texture's picture is upside down.
    timer->getSprite()->setFlipY(true);
    timer->setType(type);
    timer->setPosition(GNPoint(size.width / 2.0f, size.height / 2.0f));
    timer->setAnchorPoint(GNPoint(0.5f, 0.5f));
    return timer;
}

void GNTransitionProgress::onEnter() {
    GNTransitionScene::onEnter();
    // Must precede the snapshot and the action, which read mSceneToBeModified, mFrom and mTo.
    setupTransition();
    const GNSize size = GNDirector::sharedDirector()->getWinSize();
    GNRenderTexture* texture =
        GNRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    GNNode* node = nullptr;
    if (texture && texture->getSprite() && mSceneToBeModified) {
        texture->getSprite()->setAnchorPoint(GNPoint(0.5f, 0.5f));
        texture->setPosition(GNPoint(size.width / 2.0f, size.height / 2.0f));
        texture->setAnchorPoint(GNPoint(0.5f, 0.5f));
        texture->clear(0.0f, 0.0f, 0.0f, 1.0f);
        texture->begin();
        mSceneToBeModified->visit();
        texture->endToLua();
        // The live out scene is hidden only after its visit, as a hidden node would leave the
        // texture black. From then on the in scene shows wherever the wipe has removed the
        // snapshot.
        if (mSceneToBeModified == mOutScene) {
            hideOutShowIn();
        }
        node = progressTimerNodeWithRenderTexture(texture);
    }
    if (!node) {
        // With two nulls runOrFinish goes straight to hideOutShowIn and finish.
        runOrFinish(nullptr, nullptr);
        return;
    }
    node->runAction(
        GNSequence::create(GNProgressFromTo::create(mDuration, mFrom, mTo), finishAction(), nullptr));
    addChild(node, 2, kGNTransitionProgressTag);
}

void GNTransitionProgress::onExit() {
    // The wipe's action was started on the node directly, not through runOnScene, so the base
    // onExit does not stop it; removing the node with cleanup does.
    removeChildByTag(kGNTransitionProgressTag, true);
    GNTransitionScene::onExit();
}

} // namespace gannet
