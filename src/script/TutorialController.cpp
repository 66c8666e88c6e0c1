/*
 * Builds a controller picture with a magnifier child and animates a diamond of four buttons inside
 * it. Each showButton call discards the old buttons, makes new ones and restarts the fades from
 * transparent; hide runs them back to zero and then detaches the node. Both stop the actions
 * already running before starting their own, so either may interrupt the other.
 */
#include "src/script/TutorialController.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"

namespace kestrelmoor {

namespace {

constexpr float kFadeOutSeconds = 0.1f;

struct DiamondPlace {
    int button;
    float x;
    float y;
};
// In the order they are added: top, bottom, left, right; fractions of the magnifier's size.
constexpr DiamondPlace kDiamond[] = {
    {TutorialController::kTopButton, 0.5f, 0.72f},
    {TutorialController::kBottomButton, 0.5f, 0.28f},
    {TutorialController::kLeftButton, 0.28f, 0.5f},
    {TutorialController::kRightButton, 0.72f, 0.5f},
};

// Stopping comes first so that a pending fade-in or a running pulse does not work against the
// fade.
void fadeOut(gannet::GNNode* node) {
    node->stopAllActions();
    node->runAction(gannet::GNFadeTo::create(kFadeOutSeconds, 0));
}

} // namespace

TutorialController* TutorialController::create() {
    return gannet::gnCreateAutoreleased<TutorialController>([](TutorialController* hint) { return hint->init(); });
}

bool TutorialController::init() {
    if (!initWithSpriteFrameName("ControllerTutorial")) {
        return false;
    }
    mMagnifier = gannet::GNSprite::createWithSpriteFrameName("ControllerMagnify");
    // The magnifier is required as well, because showButton and hide use it without a null test.
    if (!mMagnifier) {
        return false;
    }
    mMagnifier->setAnchorPoint(gannet::GNPoint(0.6f, 0.6f));
    mMagnifier->setPosition(gannet::GNPoint(82.0f, 55.0f));
    addChild(mMagnifier.get());
    return true;
}

void TutorialController::showButton(int button, float delaySeconds) {
    mMagnifier->removeAllChildrenWithCleanup(true);
    // Dropped together with the children, so that the check further down sees only a sprite made
    // by this call.
    mButtonSprite.reset();
    const gannet::GNSize size = mMagnifier->getContentSize();
    for (const DiamondPlace& place : kDiamond) {
        const bool highlighted = place.button == button;
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(
            highlighted ? "ControllerButtonHighlight" : "ControllerButton");
        if (!sprite) {
            // A button whose frame is missing is left out. If it is the highlighted one,
            // mButtonSprite stays null and the check below fails.
            continue;
        }
        // On a magnifier 100 units wide the left button sits at x = 28 and the right one at x =
        // 72.
        sprite->setPosition(gannet::GNPoint(place.x * size.width, place.y * size.height));
        mMagnifier->addChild(sprite);
        if (highlighted) {
            mButtonSprite = sprite;
        }
    }

    setOpacity(0);
    // Also cancels the removal that an earlier hide may still have queued on this node.
    stopAllActions();
    runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(delaySeconds),
                                                       gannet::GNFadeIn::create(0.1f)));

    mMagnifier->stopAllActions();
    mMagnifier->setScale(0.0f);
    mMagnifier->setOpacity(0);
    // The magnifier waits until the controller has faded in: with a delay of 1 s the controller
    // appears from 1.0 to 1.1 s and the magnifier grows from 1.1 to 1.3 s.
    mMagnifier->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delaySeconds + 0.1f),
        gannet::GNSpawn::createWithTwoActions(gannet::GNFadeIn::create(0.2f), gannet::GNScaleTo::create(0.2f, 1.0f))));

    if (!gannet::gnCheck(mButtonSprite != nullptr, "buttonSprite_ still NULL!?")) {
        return;
    }
    mButtonSprite->stopAllActions();
    // One pulse lasts a second, half growing to 1.1 and half shrinking back to 1.0.
    mButtonSprite->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.5f, 1.1f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.5f, 1.0f)))));
}

void TutorialController::hide() {
    fadeOut(mMagnifier.get());
    if (gannet::GNArray* children = mMagnifier->getChildren()) {
        for (uint32_t i = 0; i < children->count(); ++i) {
            // The buttons get fades of their own, which also ends the highlighted one's endless
            // pulse.
            if (auto* sprite = dynamic_cast<gannet::GNSprite*>(children->objectAtIndex(i))) {
                fadeOut(sprite);
            }
        }
    }
    stopAllActions();
    // The removal is the second step of the sequence, so it happens only after the 0.1 s fade has
    // run out.
    runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeTo::create(kFadeOutSeconds, 0),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&TutorialController::removeFromParent))));
}

void TutorialController::removeFromParent() {
    if (getParent()) {
        removeFromParentAndCleanup(true);
    }
}

} // namespace kestrelmoor
