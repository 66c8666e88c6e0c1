/*
 * Cross-fades two still pictures instead of two live scenes. onEnter renders each scene once into
 * a texture, stacks both textures on a transparent layer and fades the upper, outgoing one to
 * nothing. The sequence on that sprite then swaps the scenes and finishes the transition. onExit
 * removes the layer by its tag, whether or not the sequence got to its end.
 */
#include "gannet/layers_scenes/GNTransitionCrossFade.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/misc_nodes/GNRenderTexture.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <GLES2/gl2.h>

namespace gannet {

namespace {

// A window-sized render texture, centred, holding what the scene draws now; null when none can be made.
GNRenderTexture* snapshotOf(GNScene* scene, const GNSize& winSize) {
    GNRenderTexture* texture =
        GNRenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
    // The sprite is checked as well, because its anchor is set below and the caller changes its
    // blending and opacity.
    if (!texture || !texture->getSprite()) {
        return nullptr;
    }
    texture->getSprite()->setAnchorPoint(GNPoint(0.5f, 0.5f));
    texture->setPosition(GNPoint(winSize.width / 2.0f, winSize.height / 2.0f));
    texture->setAnchorPoint(GNPoint(0.5f, 0.5f));
    texture->begin();
    // The visit has to stay between begin and endToLua, so that its drawing lands in the texture.
    scene->visit();
    texture->endToLua();
    return texture;
}

} // namespace

GNTransitionCrossFade::GNTransitionCrossFade() = default;

GNTransitionCrossFade::~GNTransitionCrossFade() = default;

GNTransitionCrossFade* GNTransitionCrossFade::create(float duration, GNScene* scene) {
    return createTransition<GNTransitionCrossFade>(duration, scene);
}

void GNTransitionCrossFade::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene || !mOutScene) {
        return;
    }
    const GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    GNLayerColor* layer = GNLayerColor::create(gnColor4B{0, 0, 0, 0});
    // Each step runs only if the one before succeeded, so a null outTexture below stands for a
    // failure of any of the three.
    GNRenderTexture* inTexture = layer ? snapshotOf(mInScene, winSize) : nullptr;
    GNRenderTexture* outTexture = inTexture ? snapshotOf(mOutScene, winSize) : nullptr;
    if (!outTexture) {
        // Nothing would ever call finish; ending now gives the touches back.
        hideOutShowIn();
        finish();
        return;
    }

    GNSprite* inSprite = inTexture->getSprite();
    GNSprite* outSprite = outTexture->getSprite();
    inSprite->setBlendFunc(gnBlendFunc{GL_ONE, GL_ONE});
    // The outgoing sprite is mixed by its alpha: at opacity 51 an opaque pixel has a source factor
    // of 0.2 and leaves 0.8 of the incoming picture beneath.
    outSprite->setBlendFunc(gnBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inSprite->setOpacity(255);
    outSprite->setOpacity(255);
    // The fade takes the whole duration. The scenes are swapped before finish is called, so the
    // incoming scene is already the visible one when the transition ends.
    outSprite->runAction(GNSequence::create(
        GNFadeTo::create(mDuration, 0),
        GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::hideOutShowIn)),
        GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::finish)), nullptr));
    addChild(layer, 2, kGNTransitionFadeLayerTag);
}

void GNTransitionCrossFade::onExit() {
    // With cleanup: a cross-fade cut short still runs its sequence, whose calls hold this transition.
    removeChildByTag(kGNTransitionFadeLayerTag, true);
    GNTransitionScene::onExit();
}

void GNTransitionCrossFade::draw() {}

} // namespace gannet
