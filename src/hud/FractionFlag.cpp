/*
 * Keeps an animated faction flag on a unit's sprite and changes it as the unit's tasks arrive.
 * init() builds the first flag through setFaction() and subscribes to the capture, visibility and
 * combat tasks, which handleTask() turns into a rebuild, a fade or an immediate hide. Fades carry
 * tags so that a new one can stop those still running. The flag sprite may be absent, and
 * handleTask() then passes the task to the base component.
 */
#include "src/hud/FractionFlag.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/support/GNLog.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/players/Player.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// stopFades() finds the fades by these tags and so leaves the endless flag animation, which has no
// tag set here, running.
constexpr int kFadeOutTag = 1;
constexpr int kFadeInTag = 2;

bool deathAnimationStarted(Unit* unit) {
    const DeathAnimation* animation = unit->getDeathAnimation();
    return animation && animation->hasStarted();
}

} // namespace

FractionFlag* FractionFlag::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<FractionFlag>(
        [&](FractionFlag* flag) { return flag->init(owner, priority, name, 0); });
}

bool FractionFlag::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        // An owner that is not a unit still gets a valid component, but one without a flag or
        // subscriptions.
        return true;
    }
    // A unit without a player uses -1, the neutral faction.
    setFaction(mUnit->getPlayer() ? mUnit->getPlayer()->getFaction() : -1);
    for (const int32_t taskId : {kCapturedTask, kBecameVisibleTask, kBecameHiddenTask, kCombatDeathTask,
                                 kCombatOverTask}) {
        owner->subscribeTask(taskId, this);
    }
    return true;
}

// Replaces the flag sprite rather than changing its frames. The name is built from the faction,
// and the old flag is gone before the new animation is checked, so a missing animation leaves no
// flag instead of a stale one.
void FractionFlag::setFaction(int32_t faction) {
    const std::string name = "Flag-" + getFactionName(faction);
    gannet::GNAnimation* animation = gannet::GNAnimationCache::sharedAnimationCache()->animationByName(name.c_str());
    mFlagAnimation = animation;
    if (mFlagSprite && mFlagSprite->getParent()) {
        mFlagSprite->removeFromParentAndCleanup(true);
    }
    mFlagSprite.reset();
    // The first frame supplies the sprite's starting picture, so an animation that is null, empty
    // or has an unexpected frame type ends in the warning below.
    auto* first = animation && animation->getFrames() && animation->getFrames()->count() > 0
                      ? dynamic_cast<gannet::GNAnimationFrame*>(animation->getFrames()->objectAtIndex(0))
                      : nullptr;
    if (!first || !first->getSpriteFrame()) {
        gannet::gnLogWarning("FractionFlag: no animation '%s': the unit shows no flag", name.c_str());
        return;
    }
    mFlagSprite = gannet::GNSprite::createWithSpriteFrame(first->getSpriteFrame());
    mFlagSprite->setPosition(static_cast<float>(mUnit->getFlagPositionX()), static_cast<float>(mUnit->getFlagPositionY()));
    BaseVisualComponent* drawable = mUnit->getDrawable();
    // The flag becomes a child of the unit's sprite, so its position is relative to that sprite.
    // Without a drawable the flag exists but is not attached here.
    if (gannet::GNSprite* unitSprite = drawable ? drawable->getSprite() : nullptr) {
        unitSprite->addChild(mFlagSprite);
    }
    mFlagSprite->runAction(gannet::GNRepeatForever::create(gannet::GNAnimate::create(animation)));
}

void FractionFlag::stopFades() {
    mFlagSprite->stopActionByTag(kFadeOutTag);
    mFlagSprite->stopActionByTag(kFadeInTag);
}

void FractionFlag::handleTask(TaskData* task) {
    if (!task || !mUnit || !mFlagSprite) {
        Component::handleTask(task);
        return;
    }
    switch (task->getId()) {
    case kCombatDeathTask:
        // The flag fades along with a death animation only once that has started; otherwise
        // kCombatOverTask decides about hiding it.
        if (DeathAnimation* animation = mUnit->getDeathAnimation(); animation && animation->hasStarted()) {
            stopFades();
            // The fade lasts as long as the death animation plus the impact time: 1.0 s and 0.5 s
            // would give 1.5 s.
            const float seconds =
                animation->getDuration() + mUnit->getContext()->getFloat(Context::kImpactDuration);
            gannet::GNAction* fade =
                gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(seconds, 0), gannet::GNHide::create());
            fade->setTag(kFadeOutTag);
            mFlagSprite->runAction(fade);
        }
        break;
    case kCombatOverTask:
        // Covers a unit that died without a started death animation. If one has started, the fade
        // above does the hiding and must not be cut short.
        if (!deathAnimationStarted(mUnit) && mUnit->getHealth() <= 0) {
            stopFades();
            mFlagSprite->setVisible(false);
        }
        break;
    case kCapturedTask:
        // Only a capture aimed at this unit changes the flag; the new faction is that of the
        // capturing unit's player.
        if (auto* capture = dynamic_cast<UnitInteractionTaskData*>(task); capture && capture->getTargetUnit() == mUnit) {
            auto* captor = capture->getUnit();
            setFaction(captor && captor->getPlayer() ? captor->getPlayer()->getFaction() : -1);
        }
        break;
    case kBecameVisibleTask: {
        const float seconds = floatFromTaskParam(task->getParam1());
        // A pending fade-out ends by hiding the sprite, so it has to be stopped before the flag is
        // shown again.
        stopFades();
        if (seconds == 0.0f) {
            mFlagSprite->setOpacity(255);
        }
        // Opacity alone is not enough, as an earlier fade-out may have left the sprite invisible.
        mFlagSprite->setVisible(true);
        gannet::GNAction* fade = gannet::GNFadeTo::create(seconds, 255);
        fade->setTag(kFadeInTag);
        mFlagSprite->runAction(fade);
        break;
    }
    case kBecameHiddenTask: {
        // The first parameter is the fade time and the second the wait before it: 0.5 and 0.2 hide
        // the flag after 0.7 s. With a fade time of 0 the flag turns transparent at once and the
        // wait only delays the final hide.
        const float seconds = floatFromTaskParam(task->getParam1());
        const float delay = floatFromTaskParam(task->getParam2());
        stopFades();
        if (seconds == 0.0f) {
            mFlagSprite->setOpacity(0);
        }
        gannet::GNAction* fade = gannet::GNSequence::create(gannet::GNDelayTime::create(delay),
                                                            gannet::GNFadeTo::create(seconds, 0),
                                                            gannet::GNHide::create(), nullptr);
        fade->setTag(kFadeOutTag);
        mFlagSprite->runAction(fade);
        break;
    }
    default:
        Component::handleTask(task);
        break;
    }
}

void FractionFlag::cleanup() {
    // The sprite is detached from the unit's sprite before the reference is dropped, since the
    // parent would otherwise go on showing it.
    if (mFlagSprite && mFlagSprite->getParent()) {
        mFlagSprite->removeFromParentAndCleanup(true);
    }
    mFlagSprite.reset();
    mFlagAnimation.reset();
    Component::cleanup();
}

} // namespace kestrelmoor
