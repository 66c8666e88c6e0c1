#include "gannet/layers_scenes/GNTransitionFade.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/layers_scenes/GNLayerColor.h"

namespace gannet {

GNTransitionFade::GNTransitionFade() = default;

GNTransitionFade::~GNTransitionFade() = default;

GNTransitionFade* GNTransitionFade::create(float duration, GNScene* scene, const gnColor3B& color) {
    return gnCreateAutoreleased<GNTransitionFade>(
        [&](GNTransitionFade* transition) { return transition->initWithDuration(duration, scene, color); });
}

GNTransitionFade* GNTransitionFade::create(float duration, GNScene* scene) {
    return create(duration, scene, gnColor3B{0, 0, 0});
}

bool GNTransitionFade::initWithDuration(float duration, GNScene* scene) {
    return initWithDuration(duration, scene, gnColor3B{0, 0, 0});
}

bool GNTransitionFade::initWithDuration(float duration, GNScene* scene, const gnColor3B& color) {
    if (!GNTransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    mColor = gnColor4B{color.r, color.g, color.b, 0};
    return true;
}

void GNTransitionFade::onEnter() {
    GNTransitionScene::onEnter();
    if (!mInScene) {
        return;
    }
    GNLayerColor* layer = GNLayerColor::create(mColor);
    if (!layer) {
        // Without its layer the fade has nothing to run; ending now gives touches back.
        hideOutShowIn();
        finish();
        return;
    }
    mInScene->setVisible(false);
    addChild(layer, 2, kGNTransitionFadeLayerTag);
    GNNode* fadeLayer = getChildByTag(kGNTransitionFadeLayerTag);
    const float half = mDuration / 2.0f;
    fadeLayer->runAction(GNSequence::create(
        GNFadeIn::create(half),
        GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::hideOutShowIn)),
        GNFadeOut::create(half), GNCallFunc::create(this, gnCallFuncSelector(&GNTransitionScene::finish)),
        nullptr));
}

void GNTransitionFade::onExit() {
    GNTransitionScene::onExit();
    // With cleanup: a fade cut short still runs its sequence, whose calls hold this transition and would
    // keep it and both scenes alive for good.
    removeChildByTag(kGNTransitionFadeLayerTag, true);
}

} // namespace gannet
