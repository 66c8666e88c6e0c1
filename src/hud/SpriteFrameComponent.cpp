#include "src/hud/SpriteFrameComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNSelectors.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

namespace {

constexpr float kRevertDelay = 0.25f;

gannet::GNSpriteFrame* frameNamed(const char* name) {
    return name ? gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) : nullptr;
}

} // namespace

SpriteFrameComponent* SpriteFrameComponent::create(gannet::GNNode* button, int priority, const char* normalFrame,
                                                   const char* pressedFrame, const char* selectFrame) {
    auto* component = new SpriteFrameComponent(priority);
    component->autorelease();
    component->mNormalFrame = frameNamed(normalFrame);
    component->mPressedFrame = frameNamed(pressedFrame);
    component->mSelectFrame = frameNamed(selectFrame);
    component->mSprite = gannet::GNSprite::createWithSpriteFrame(component->mNormalFrame);
    if (component->mSprite && button) {
        const gannet::GNSize size = button->getContentSize();
        if (size.width == 0.0f && size.height == 0.0f) {
            button->setContentSize(component->mSprite->getContentSize());
        }
        const gannet::GNSize buttonSize = button->getContentSize();
        component->mSprite->setPosition(gannet::GNPoint(buttonSize.width * 0.5f, buttonSize.height * 0.5f));
        button->addChild(component->mSprite);
    }
    return component;
}

void SpriteFrameComponent::show(gannet::GNSpriteFrame* frame) {
    if (frame && mSprite) {
        mSprite->setDisplayFrame(frame);
    }
}

void SpriteFrameComponent::cancelRevert() {
    if (mRevertPending) {
        mRevertPending = false;
        gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            gannet::gnScheduleSelector(&SpriteFrameComponent::revert), this);
    }
}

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

void SpriteFrameComponent::onUnselected(bool activated) {
    if (!activated) {
        show(mNormalFrame);
    }
}

void SpriteFrameComponent::onActivate() {
    cancelRevert();
    mRevertPending = true;
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gannet::gnScheduleSelector(&SpriteFrameComponent::revert), this, kRevertDelay, false);
}

void SpriteFrameComponent::setOpacity(uint8_t opacity) {
    if (mSprite) {
        mSprite->setOpacity(opacity);
    }
}

void SpriteFrameComponent::setColor(const gannet::gnColor3B& color) {
    if (mSprite) {
        mSprite->setColor(color);
    }
}

} // namespace kestrelmoor
