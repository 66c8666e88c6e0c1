/*
 * Creates the sprites of a unit drawn from single frames, keeps their placement in step with the
 * save record and swaps frames either at once or by a cross-fade. Both ways of swapping end in
 * setSpriteFrame, since a finished fade calls it through finishFade. mFading, mOpacityBeforeFade
 * and mFadingInFrame together describe the fade in progress and are reset there as well. Frames
 * are read back through the virtual getters, so a subclass can substitute what is shown.
 */
#include "src/sprite/SingleSpriteComponent.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/UnitSaveData.h"
#include "src/util/FrameSprite.h"

namespace kestrelmoor {

namespace {

// The overlay and the ground sprite are drawn upright on the map, which is turned the other way.
constexpr float kHighlightTurn = -10.0f;
// The main sprite's half of a cross-fade.
constexpr int kFadeOutTag = 4357;


} // namespace

SingleSpriteComponent* SingleSpriteComponent::create(GameObject* owner, const std::string& frameName,
                                                     const std::string& groundFrameName) {
    return gannet::gnCreateAutoreleased<SingleSpriteComponent>(
        [&](SingleSpriteComponent* visual) { return visual->initSprites(owner, frameName, groundFrameName); });
}

bool SingleSpriteComponent::initSprites(GameObject* owner, const std::string& frameName,
                                        const std::string& groundFrameName) {
    if (!init(owner, -1, "drawable", 0)) {
        return false;
    }
    // The member must be set before getSpriteFrame is called, because the base getter reads it.
    mSpriteFrame = frameNamed(frameName);
    gannet::GNSpriteFrame* frame = getSpriteFrame();
    // Without a frame an empty sprite is still created, so the later steps have a main sprite to
    // place and to give a frame to.
    mSprite = frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
    owner->addChild(mSprite);
    // Only the two save-data tasks are handled in this class; placement and rotation changes go on
    // to BaseVisualComponent.
    for (const int32_t taskId : {kUnitPlacedTask, kRotationChangedTask, kWriteSaveDataTask, kApplySaveDataTask}) {
        owner->subscribeTask(taskId, this);
    }
    mHighlightSprite = HighlightShaderSprite::createWithSpriteFrame(frame);
    if (mHighlightSprite) {
        mHighlightSprite->setRotation(kHighlightTurn);
    }
    mGroundSpriteFrame = frameNamed(groundFrameName);
    if (gannet::GNSpriteFrame* ground = getGroundSpriteFrame()) {
        mGroundSprite = gannet::GNSprite::createWithSpriteFrame(ground);
    }
    return true;
}

// The cast yields null for other task types, and a save-data task without a record is likewise
// left to the base class.
void SingleSpriteComponent::handleTask(TaskData* task) {
    auto* storage = dynamic_cast<UnitSorageTaskData*>(task);
    UnitSaveData* record = storage ? storage->getSaveData() : nullptr;
    if (record && task->getId() == kWriteSaveDataTask) {
        saveState(record);
    } else if (record && task->getId() == kApplySaveDataTask) {
        restoreState(*record);
    } else {
        BaseVisualComponent::handleTask(task);
    }
}

// The record must not be null; handleTask checks it first. The placement fields change only in
// restoreState, so before that this writes zeros.
void SingleSpriteComponent::saveState(UnitSaveData* record) const {
    record->drawableValue = mPlacementRotation;
    record->drawableInt1 = mOffsetX;
    record->drawableInt2 = mOffsetY;
}

void SingleSpriteComponent::restoreState(const UnitSaveData& record) {
    mPlacementRotation = record.drawableValue;
    mOffsetX = record.drawableInt1;
    mOffsetY = record.drawableInt2;
    updatePlacement();
}

// With an owner of 100 by 80, offsets of 5 and -3 and a rotation of 30, the main sprite sits at
// (55, 37) turned by 30, while the overlay and the ground sprite are turned by 20.
void SingleSpriteComponent::updatePlacement() {
    if (mSprite && mOwner) {
        const gannet::GNSize& size = mOwner->getContentSize();
        mSprite->setRotation(mPlacementRotation);
        mSprite->setPosition(size.width * 0.5f + static_cast<float>(mOffsetX),
                             size.height * 0.5f + static_cast<float>(mOffsetY));
    }
    if (mHighlightSprite) {
        mHighlightSprite->setRotation(mPlacementRotation + kHighlightTurn);
    }
    if (mGroundSprite) {
        mGroundSprite->setRotation(mPlacementRotation + kHighlightTurn);
    }
}

gannet::GNSprite* SingleSpriteComponent::getHighlightSprite() {
    return mHighlightSprite.get();
}

void SingleSpriteComponent::setSpriteFrame(gannet::GNSpriteFrame* frame) {
    if (!frame) {
        return;
    }
    mSpriteFrame = frame;
    if (mSprite) {
        mSprite->setDisplayFrame(getSpriteFrame());
        // Only this component's own actions stop: a fade of the unit (fog) must go on and keep it hidden.
        mSprite->stopActionByTag(kLoweringTag);
        // The fade-out has been lowering the main sprite's opacity, so its earlier value is put
        // back. Outside a cross-fade the opacity belongs to others and is left alone.
        if (mFading) {
            mSprite->stopActionByTag(kFadeOutTag);
            mSprite->setOpacity(mOpacityBeforeFade);
        }
    }
    if (mHighlightSprite) {
        mHighlightSprite->setDisplayFrame(getSpriteFrame());
    }
    if (mFadeSprite) {
        mFadeSprite->stopAllActions();
        mFadeSprite->setVisible(false);
    }
    mFadingInFrame = nullptr;
    mFading = false;
}

void SingleSpriteComponent::fadeToSpriteFrame(gannet::GNSpriteFrame* frame, float duration) {
    if (!frame || !mSprite || !mOwner) {
        return;
    }
    if (mFadeSprite) {
        mFadeSprite->setDisplayFrame(frame);
    } else {
        mFadeSprite = gannet::GNSprite::createWithSpriteFrame(frame);
        mFadeSprite->setPosition(mSprite->getPosition());
        mOwner->addChild(mFadeSprite);
    }
    // Stopping the old sequence also drops its pending finishFade, so a fade that was overtaken
    // never sets its frame.
    mFadeSprite->stopAllActions();
    mFadeSprite->setOpacity(0);
    mFadeSprite->setVisible(true);
    // Only the first of several overlapping fades records the opacity. Reading it again halfway
    // through a fade from 255 would store about 128 and leave the unit half transparent
    // afterwards.
    if (!mFading) {
        mOpacityBeforeFade = mSprite->getOpacity();
    }
    mFading = true;
    mSprite->stopActionByTag(kFadeOutTag);
    gannet::GNAction* fadeOut = gannet::GNFadeOut::create(duration);
    fadeOut->setTag(kFadeOutTag);
    mSprite->runAction(fadeOut);
    // The callback carries no argument, so the target frame is retained here until finishFade
    // picks it up.
    mFadingInFrame = frame;
    mFadeSprite->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeIn::create(duration),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&SingleSpriteComponent::finishFade))));
}

void SingleSpriteComponent::finishFade() {
    // setSpriteFrame clears mFadingInFrame, so this local holder keeps the frame alive for the
    // whole call, whatever an override does with it.
    gannet::GNRetained<gannet::GNSpriteFrame> frame = mFadingInFrame;
    setSpriteFrame(frame.get());
}

void SingleSpriteComponent::cleanup() {
    if (mHighlightSprite && mHighlightSprite->getParent()) {
        mHighlightSprite->unscheduleUpdate();
        mHighlightSprite->removeFromParentAndCleanup(true);
    }
    // The fade sprite is also a child of the owner and can outlive this component's reference. Its
    // sequence would still call finishFade on this object, so it is stopped before the reference
    // goes.
    if (mFadeSprite) {
        mFadeSprite->stopAllActions();
    }
    mHighlightSprite = nullptr;
    mSprite = nullptr;
    mFadeSprite = nullptr;
    mGroundSprite = nullptr;
    mSpriteFrame = nullptr;
    mGroundSpriteFrame = nullptr;
    mFadingInFrame = nullptr;
    BaseVisualComponent::cleanup();
}

} // namespace kestrelmoor
