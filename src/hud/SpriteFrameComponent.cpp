/*
 * Swaps the display frame of a single sprite as button events arrive and forwards colour, opacity
 * and visibility to that sprite. The frames are looked up once in init and kept, so events only
 * pick among them. Firing does not restore the normal frame itself but schedules a revert; a new
 * press or controller selection cancels it, so a late revert cannot overwrite the newer look.
 * Without a normal frame no sprite exists, which is why the methods test for one.
 */
#include "src/hud/SpriteFrameComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/support/GNLog.h"
#include "src/util/FrameSprite.h"

namespace kestrelmoor {

namespace {

constexpr uint8_t kFullOpacity = 255;

} // namespace

// The button holds the sprite as a child of its own, so without the removal it would stay on the
// button after this component is gone.
SpriteFrameComponent::~SpriteFrameComponent() {
    cancelRevert();
    if (mSprite) {
        mSprite->removeFromParentAndCleanup(true);
    }
}

// The result of init is not looked at: a component without a sprite is still returned, and its
// events then change nothing on screen.
SpriteFrameComponent* SpriteFrameComponent::create(gannet::GNNode* button, int priority, const char* normalFrame,
                                                   const char* pressedFrame, const char* selectFrame) {
    auto* component = new SpriteFrameComponent(priority);
    component->autorelease();
    component->init(button, normalFrame, pressedFrame, selectFrame);
    return component;
}

bool SpriteFrameComponent::init(gannet::GNNode* button, const char* normalFrame, const char* pressedFrame,
                                const char* selectFrame) {
    // All three lookups come before the early return, so the pressed and select frames can be read
    // even when the normal one is missing.
    mNormalFrame = frameNamed(normalFrame);
    mPressedFrame = frameNamed(pressedFrame);
    mSelectFrame = frameNamed(selectFrame);
    if (!mNormalFrame) {
        gannet::GNLog("Button frame missing: %s", normalFrame ? normalFrame : "(none)");
        return true;
    }
    mSprite = gannet::GNSprite::createWithSpriteFrame(mNormalFrame);
    if (mSprite && button) {
        const gannet::GNSize size = button->getContentSize();
        // Only a button with both sides 0 takes the sprite's size; one of 0 by 40 keeps its own.
        // The size is read again below because it may just have changed: an empty button with an
        // 80 by 30 sprite becomes 80 by 30, and the sprite goes to (40, 15).
        if (size.width == 0.0f && size.height == 0.0f) {
            button->setContentSize(mSprite->getContentSize());
        }
        const gannet::GNSize buttonSize = button->getContentSize();
        mSprite->setPosition(gannet::GNPoint(buttonSize.width * 0.5f, buttonSize.height * 0.5f));
        button->addChild(mSprite);
    }
    return true;
}

// A null frame leaves the current one in place, so a button made without a pressed or select frame
// keeps its look on that event.
void SpriteFrameComponent::show(gannet::GNSpriteFrame* frame) {
    if (frame && mSprite) {
        mSprite->setDisplayFrame(frame);
    }
}

// The flag mirrors the scheduler entry: both are set in onActivated and both end here, so calling
// this with nothing pending does nothing.
void SpriteFrameComponent::cancelRevert() {
    if (mRevertPending) {
        mRevertPending = false;
        gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            gannet::gnScheduleSelector(&SpriteFrameComponent::revert), this);
    }
}

// Unschedules itself first, so one activation brings one revert and not a repeat every interval.
void SpriteFrameComponent::revert(float /*dt*/) {
    cancelRevert();
    show(mNormalFrame);
}

void SpriteFrameComponent::onSelected() {
    cancelRevert();
    show(mPressedFrame);
}

void SpriteFrameComponent::onControllerSelected() {
    cancelRevert();
    show(mSelectFrame);
}

// After a firing the frame is left alone, since the revert from onActivated restores it; only a
// press that came to nothing goes back at once.
void SpriteFrameComponent::onUnselected(bool activated) {
    if (!activated) {
        show(mNormalFrame);
    }
}

// Cancelling first restarts the wait: firings at 0 and 0.1 seconds give one revert, at about 0.35.
void SpriteFrameComponent::onActivated() {
    cancelRevert();
    mRevertPending = true;
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gannet::gnScheduleSelector(&SpriteFrameComponent::revert), this, kRevertSeconds, false);
}

// Hides or shows the sprite alone; the button node keeps its own visibility.
void SpriteFrameComponent::setVisible(bool visible) {
    if (mSprite) {
        mSprite->setVisible(visible);
    }
}

bool SpriteFrameComponent::isVisible() const {
    return mSprite && mSprite->isVisible();
}

void SpriteFrameComponent::setColor(const gannet::gnColor3B& color) {
    if (mSprite) {
        mSprite->setColor(color);
    }
}

// Returns a reference, so the fallback is the library's lasting constant; a temporary built here
// would dangle.
const gannet::gnColor3B& SpriteFrameComponent::getColor() const {
    return mSprite ? mSprite->getColor() : gannet::gnWHITE;
}

const gannet::gnColor3B& SpriteFrameComponent::getDisplayedColor() const {
    return mSprite ? mSprite->getDisplayedColor() : gannet::gnWHITE;
}

uint8_t SpriteFrameComponent::getDisplayedOpacity() const {
    return mSprite ? mSprite->getDisplayedOpacity() : kFullOpacity;
}

uint8_t SpriteFrameComponent::getOpacity() const {
    return mSprite ? mSprite->getOpacity() : kFullOpacity;
}

void SpriteFrameComponent::setOpacity(uint8_t opacity) {
    if (mSprite) {
        mSprite->setOpacity(opacity);
    }
}

// Without a sprite this reads false even after the setter was called with true, because the
// setting lives in the sprite.
bool SpriteFrameComponent::isCascadeColorEnabled() const {
    return mSprite && mSprite->isCascadeColorEnabled();
}

void SpriteFrameComponent::setCascadeColorEnabled(bool enabled) {
    if (mSprite) {
        mSprite->setCascadeColorEnabled(enabled);
    }
}

// The parent's colour is handed to the sprite, and getDisplayedColor reads the outcome back from
// there.
void SpriteFrameComponent::updateDisplayedColor(const gannet::gnColor3B& parentColor) {
    if (mSprite) {
        mSprite->updateDisplayedColor(parentColor);
    }
}

bool SpriteFrameComponent::isCascadeOpacityEnabled() const {
    return mSprite && mSprite->isCascadeOpacityEnabled();
}

void SpriteFrameComponent::setCascadeOpacityEnabled(bool enabled) {
    if (mSprite) {
        mSprite->setCascadeOpacityEnabled(enabled);
    }
}

void SpriteFrameComponent::updateDisplayedOpacity(uint8_t parentOpacity) {
    if (mSprite) {
        mSprite->updateDisplayedOpacity(parentOpacity);
    }
}

} // namespace kestrelmoor
