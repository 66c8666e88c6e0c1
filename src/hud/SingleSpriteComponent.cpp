#include "src/hud/SingleSpriteComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/UnitSaveData.h"

namespace kestrelmoor {

namespace {

// The overlay and the ground sprite are drawn upright on the map, which is turned the other way.
constexpr float kHighlightTurn = -10.0f;

gannet::GNSpriteFrame* frameOfName(const std::string& name) {
    return name.empty() ? nullptr
                        : gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

gannet::GNSprite* spriteOfFrame(const std::string& name) {
    gannet::GNSpriteFrame* frame = frameOfName(name);
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : nullptr;
}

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
    gannet::GNSprite* sprite = spriteOfFrame(frameName);
    mSprite = sprite ? sprite : gannet::GNSprite::create();
    owner->addChild(mSprite);
    for (const int32_t taskId : {kUnitPlacedTask, kRotationChangedTask, kWriteSaveDataTask, kApplySaveDataTask}) {
        owner->subscribeTask(taskId, this);
    }
    mHighlightSprite = HighlightShaderSprite::createWithSpriteFrame(frameOfName(frameName));
    if (mHighlightSprite) {
        mHighlightSprite->setRotation(kHighlightTurn);
    }
    mGroundSprite = spriteOfFrame(groundFrameName);
    return true;
}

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
    if (!frame || !mSprite) {
        return;
    }
    // Opacity and visibility stay the unit's: a unit hidden by fog must not show with its new frame.
    mSprite->setDisplayFrame(frame);
    if (mHighlightSprite) {
        mHighlightSprite->setDisplayFrame(frame);
    }
}

void SingleSpriteComponent::cleanup() {
    if (mHighlightSprite && mHighlightSprite->getParent()) {
        mHighlightSprite->unscheduleUpdate();
        mHighlightSprite->removeFromParentAndCleanup(true);
    }
    BaseVisualComponent::cleanup();
}

} // namespace kestrelmoor
