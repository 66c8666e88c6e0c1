/*
 * Covers the screen with a colour layer that claims touches and turns touches, controller buttons
 * and the key handler into the owner's press and tap callbacks. Presses call the press callback
 * directly, while releases go through tap(), which holds back during an action of the overlay and
 * keeps the overlay alive while callbacks run. onEnter() and onExit() pair the input registration,
 * the opened and closed messages and the pause button switch. The full variant adds a background
 * and a flash layer, which the opacity and fade methods treat apart from other children.
 */
#include "src/hud/FullscreenOverlay.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "service/input/InputManager.h"
#include "src/hud/ControllerManager.h"
#include "src/menus/MenuBackground.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

namespace {

// Puts the flash layer above the background, which is added at 0, and above content added below
// 100.
constexpr int kFlashLayerZ = 100;
// The codes the controller navigation uses.
bool isNavigationCode(int button) {
    return button >= 1 && button <= 4;
}

// Visits direct children only; a node without a child list is skipped.
template <typename Visit> void forEachChild(gannet::GNNode* node, Visit visit) {
    gannet::GNArray* children = node->getChildren();
    if (!children) {
        return;
    }
    // A copy: a visit may change the list.
    std::vector<gannet::GNNode*> nodes;
    for (uint32_t i = 0; i < children->count(); ++i) {
        nodes.push_back(static_cast<gannet::GNNode*>(children->objectAtIndex(i)));
    }
    for (gannet::GNNode* child : nodes) {
        visit(child);
    }
}

} // namespace

FullscreenOverlay::~FullscreenOverlay() {
    // onExit() normally clears this flag. The check covers an overlay destroyed while still
    // registered, which would leave the input service with a dangling delegate.
    if (mInputDelegateAdded) {
        if (mvutil::InputManager* inputs = mvutil::InputManager::sharedInstance()) {
            inputs->removeDelegate(this, "");
        }
    }
}

FullscreenOverlay* FullscreenOverlay::create(gannet::GNObject* target, TouchCallback tap, TouchCallback press,
                                             AfterTapCallback afterTap) {
    return gannet::gnCreateAutoreleased<FullscreenOverlay>([&](FullscreenOverlay* overlay) {
        return overlay->initFull(target, std::move(tap), std::move(press), std::move(afterTap));
    });
}

FullscreenOverlay* FullscreenOverlay::createWithColor(const gannet::gnColor4B& color, gannet::GNObject* target,
                                                      TouchCallback tap, TouchCallback press,
                                                      AfterTapCallback afterTap) {
    return gannet::gnCreateAutoreleased<FullscreenOverlay>([&](FullscreenOverlay* overlay) {
        return overlay->initPlain(color, target, std::move(tap), std::move(press), std::move(afterTap));
    });
}

void FullscreenOverlay::setCallbacks(gannet::GNObject* target, TouchCallback tap, TouchCallback press,
                                     AfterTapCallback afterTap) {
    // The target is a plain pointer used only as an on/off condition: the callbacks are called
    // without it, but none run while it is null.
    mTarget = target;
    mTap = std::move(tap);
    mPress = std::move(press);
    mAfterTap = std::move(afterTap);
}

bool FullscreenOverlay::initFull(gannet::GNObject* target, TouchCallback tap, TouchCallback press,
                                 AfterTapCallback afterTap) {
    if (!initWithColor(gannet::gnColor4B{0, 0, 0, 255})) {
        return false;
    }
    setCallbacks(target, std::move(tap), std::move(press), std::move(afterTap));
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mFlashLayer = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 255}, window.width, window.height);
    // The flash layer starts transparent and shows only during fadeIn().
    mFlashLayer->setOpacity(0);
    addChild(mFlashLayer.get(), kFlashLayerZ);
    mBackground = MenuBackground::create(false, false);
    // The background is optional; without it the opacity methods work on the colour layer and its
    // children.
    if (mBackground) {
        mBackground->setOpacity(0);
        addChild(mBackground, 0);
    }
    setTouchEnabled(true);
    return true;
}

bool FullscreenOverlay::initPlain(const gannet::gnColor4B& color, gannet::GNObject* target, TouchCallback tap,
                                  TouchCallback press, AfterTapCallback afterTap) {
    if (!initWithColor(color)) {
        return false;
    }
    setCallbacks(target, std::move(tap), std::move(press), std::move(afterTap));
    setTouchEnabled(true);
    return true;
}

void FullscreenOverlay::registerWithTouchDispatcher() {
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool FullscreenOverlay::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    // Unlike tap(), a press is not held back by a running action.
    if (mTarget && mPress) {
        mPress(touch, event);
    }
    // Claiming the touch even without a callback keeps it from handlers behind the overlay,
    // because the delegate is registered as swallowing, and lets gnTouchEnded() follow.
    return true;
}

void FullscreenOverlay::gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) {
    tap(touch, event);
}

void FullscreenOverlay::tap(gannet::GNTouch* touch, gannet::GNEvent* event) {
    // The target is checked once, before both callbacks, so the after-tap callback still runs if
    // the tap callback removes the overlay.
    if (numberOfRunningActions() > 0 || !mTarget) {
        return;
    }
    // A callback may take the overlay off the layer, which may hold its last reference.
    const gannet::GNRetained<FullscreenOverlay> keep(this);
    if (mTap) {
        mTap(touch, event);
    }
    // Runs even when no tap callback is set.
    if (mAfterTap) {
        mAfterTap();
    }
}

void FullscreenOverlay::keypadValueA(intptr_t /*value*/) {
    tap(nullptr, nullptr);
}

bool FullscreenOverlay::performTap() {
    // Differs from tap() in two ways: touch must be enabled, and the after-tap callback is not
    // run.
    if (isTouchEnabled() && numberOfRunningActions() == 0 && mTarget && mTap) {
        const gannet::GNRetained<FullscreenOverlay> keep(this);
        mTap(nullptr, nullptr);
    }
    return true;
}

void FullscreenOverlay::onButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/,
                                        int button) {
    if (!isNavigationCode(button) && mTarget && mPress) {
        mPress(nullptr, nullptr);
    }
}

void FullscreenOverlay::onButtonReleased(const std::string& /*moduleId*/, mvutil::InputDevice* /*device*/,
                                         int button) {
    if (!isNavigationCode(button)) {
        tap(nullptr, nullptr);
    }
}

void FullscreenOverlay::onEnter() {
    gannet::GNLayerColor::onEnter();
    // The flag keeps the registration single and tells onExit() and the destructor whether there
    // is one to remove.
    if (!mInputDelegateAdded) {
        mvutil::InputManager::sharedInstance()->addDelegate(this, "");
        mInputDelegateAdded = true;
    }
    dispatchMessageNow(kOverlayOpenedEvent);
    // Peeking avoids creating the manager just to switch its pause button off; onExit() switches
    // it on again.
    if (ControllerManager* controllers = ControllerManager::peekSharedInstance()) {
        controllers->setPauseButtonEnabled(false);
    }
}

void FullscreenOverlay::onExit() {
    // The base layer leaves the scene first; listeners to the closed message therefore run after
    // its exit handling.
    gannet::GNLayerColor::onExit();
    if (mInputDelegateAdded) {
        mvutil::InputManager::sharedInstance()->removeDelegate(this, "");
        mInputDelegateAdded = false;
    }
    dispatchMessageNow(kOverlayClosedEvent);
    if (ControllerManager* controllers = ControllerManager::peekSharedInstance()) {
        controllers->setPauseButtonEnabled(true);
    }
}

uint8_t FullscreenOverlay::getOpacity() const {
    // The background's value stands for the whole overlay where there is one.
    return mBackground ? mBackground->getOpacity() : gannet::GNLayerColor::getOpacity();
}

// Spreads the opacity two levels down, to children and grandchildren that support it; deeper nodes
// are not set here.
void FullscreenOverlay::setOpacity(uint8_t opacity) {
    gannet::GNLayerColor::setOpacity(opacity);
    if (mBackground) {
        mBackground->setOpacity(opacity);
    }
    forEachChild(this, [this, opacity](gannet::GNNode* child) {
        // The background has just been set above, and the flash layer must stay out of this: made
        // opaque, it would cover the content in black.
        if (child == mFlashLayer.get() || child == mBackground) {
            return;
        }
        forEachChild(child, [opacity](gannet::GNNode* grandchild) {
            if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(grandchild)) {
                rgba->setOpacity(opacity);
            }
        });
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            rgba->setOpacity(opacity);
        }
    });
}

// With a duration of 1.0 the flash layer darkens for 0.5 s and clears for 0.5 s. The other
// children wait out the first half and appear in one step at 0.5 s, behind the black.
void FullscreenOverlay::fadeIn(float duration) {
    if (mBackground) {
        mBackground->setOpacity(0);
    }
    const float half = duration * 0.5f;
    forEachChild(this, [this, half](gannet::GNNode* child) {
        if (child == mFlashLayer.get()) {
            child->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeIn::create(half),
                                                                      gannet::GNFadeOut::create(half)));
        } else {
            child->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(half),
                                                                      gannet::GNFadeIn::create(0.0f)));
        }
    });
}

// Children fade after half the duration, but the fade itself takes a fixed 0.3 s: a duration of
// 1.0 ends at 0.8 s.
void FullscreenOverlay::fadeOut(float duration) {
    const float half = duration * 0.5f;
    forEachChild(this, [half](gannet::GNNode* child) {
        // Stopping what is left of fadeIn() prevents a late fade-in from bringing a child back.
        child->stopAllActions();
        // Colour layers, the flash layer among them, only have their actions stopped and keep the
        // opacity they have at that moment.
        if (!dynamic_cast<gannet::GNLayerColor*>(child)) {
            child->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(half),
                                                                      gannet::GNFadeOut::create(0.3f)));
        }
    });
}

} // namespace kestrelmoor
