#include "src/sprite/DeathAnimation.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/UnitTemplate.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

// The pending start after the impact.
constexpr int kPendingStartTag = 527;
// This template's death frames are drawn a quarter of their height lower.
constexpr int32_t kLoweredDeathTemplate = 53;

} // namespace

DeathAnimation* DeathAnimation::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<DeathAnimation>(
        [&](DeathAnimation* animation) { return animation->init(owner, priority, name, 0); });
}

bool DeathAnimation::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    auto* unit = dynamic_cast<Unit*>(owner);
    const UnitTemplate* unitTemplate = unit ? UnitTemplate::getById(unit->getTemplateId()) : nullptr;
    if (!unitTemplate || unitTemplate->animations.empty() || !Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = unit;
    const std::string& deathName = unitTemplate->animations.front().animationName;
    gannet::GNAnimation* frames =
        deathName.empty() ? nullptr : gannet::GNAnimationCache::sharedAnimationCache()->animationByName(deathName.c_str());
    auto* first = frames && frames->getFrames() && frames->getFrames()->count() > 0
                      ? dynamic_cast<gannet::GNAnimationFrame*>(frames->getFrames()->objectAtIndex(0))
                      : nullptr;
    if (first && first->getSpriteFrame()) {
        mFrames = frames;
        mDeathSprite = gannet::GNSprite::createWithSpriteFrame(first->getSpriteFrame());
        mDeathSprite->setAnchorPoint(
            gannet::GNPoint(0.0f, unit->getTemplateId() == kLoweredDeathTemplate ? 0.25f : 0.0f));
        mReady = true;
    }
    for (const int32_t taskId : {kDestroyedTask, kCombatDeathTask, kAppearanceTask, kFinishNowTask}) {
        owner->subscribeTask(taskId, this);
    }
    unit->setDeathAnimation(this);
    return true;
}

float DeathAnimation::getDuration() const {
    if (!mFrames || !mFrames->getFrames()) {
        return 0.0f;
    }
    return mFrames->getDelayPerUnit() * static_cast<float>(mFrames->getFrames()->count());
}

void DeathAnimation::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kCombatDeathTask: {
        const float impact = mUnit->getContext()->getFloat(Context::kImpactDuration);
        const float delay = mUnit->isInvisible() ? 0.0f : impact - getDuration();
        if (!mReady) {
            return;
        }
        mPlaying = true;
        mReverse = false;
        if (delay > 0.0f) {
            gannet::GNAction* pending = gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(delay),
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::playAnimation)));
            pending->setTag(kPendingStartTag);
            mUnit->runAction(pending);
        } else {
            playAnimation();
        }
        break;
    }
    case kAppearanceTask:
        if (mReady) {
            mPlaying = true;
            mReverse = true;
            mUnit->runAction(
                gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::playReverseAnimation)));
        }
        break;
    case kFinishNowTask:
        if (mReady && mPlaying) {
            mUnit->stopActionByTag(kPendingStartTag);
            mDeathSprite->stopAllActions();
            finishSpriteAnimation();
            if (mReverse) {
                finishReverse();
            }
            mPlaying = false;
            unblockInput();
        }
        break;
    default:
        Component::handleTask(task);
        break;
    }
}

void DeathAnimation::playAnimation() {
    startFrames(false);
}

void DeathAnimation::playReverseAnimation() {
    startFrames(true);
}

void DeathAnimation::startFrames(bool reverse) {
    blockInput();
    mDeathSprite->stopAllActions();
    if (mDeathSprite->getParent()) {
        return;
    }
    setMainOpacity(0);
    mUnit->addChild(mDeathSprite);
    gannet::GNFiniteTimeAction* frames = gannet::GNAnimate::create(mFrames);
    if (reverse) {
        frames = frames->reverse();
    }
    gannet::GNFiniteTimeAction* finish =
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::finishSpriteAnimation));
    if (reverse) {
        finish = gannet::GNSequence::createWithTwoActions(
            finish, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathAnimation::finishReverse)));
    }
    mDeathSprite->runAction(gannet::GNSequence::createWithTwoActions(frames, finish));
}

void DeathAnimation::finishSpriteAnimation() {
    if (mDeathSprite->getParent()) {
        mDeathSprite->removeFromParentAndCleanup(false);
    }
    mPlaying = false;
    TaskData finished(kDeathAnimationFinishedTask, 0, 0);
    mUnit->sendTask(&finished);
    unblockInput();
}

void DeathAnimation::finishReverse() {
    setMainOpacity(255);
}

void DeathAnimation::setMainOpacity(uint8_t opacity) {
    BaseVisualComponent* drawable = mUnit->getDrawable();
    if (gannet::GNNodeRGBA* main = drawable ? drawable->getMainNode() : nullptr) {
        main->setOpacity(opacity);
    }
}

void DeathAnimation::cleanup() {
    if (mDeathSprite) {
        mDeathSprite->stopAllActions();
        if (mDeathSprite->getParent()) {
            mDeathSprite->removeFromParentAndCleanup(true);
        }
    }
    mDeathSprite.reset();
    mFrames.reset();
    if (mUnit && mUnit->getDeathAnimation() == this) {
        mUnit->setDeathAnimation(nullptr);
    }
    mUnit = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
