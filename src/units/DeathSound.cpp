/*
 * Turns two kinds of death task into one sound. Both routes end in playDeathSound: the timed task
 * calls it directly, the combat task through a delayed action run on the unit. init has to find
 * the unit and subscribe first, because handleTask does nothing without a unit.
 */
#include "src/units/DeathSound.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNString.h"
#include "src/audio/SoundSystem.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/units/UnitDeath.h"

namespace kestrelmoor {

bool DeathSound::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    owner->subscribeTask(kCombatDeathTask, this);
    owner->subscribeTask(kTimedDeathTask, this);
    return true;
}

float DeathSound::getAnimationSpeed() const {
    // The game's key: a unit's own context has no parent.
    return getGameContext()->getFloat("animation.speed");
}

void DeathSound::handleTask(TaskData* task) {
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kTimedDeathTask:
        if (getAnimationSpeed() != 0.0f && !mUnit->isInvisible()) {
            playDeathSound();
        }
        break;
    case kCombatDeathTask: {
        // The speed is tested here and again in playDeathSound, since it may have dropped to 0 by
        // the time the delay is over.
        if (getAnimationSpeed() == 0.0f) {
            return;
        }
        // While UnitDeath is already running a death, a combat task adds no second sound.
        const auto* death = dynamic_cast<UnitDeath*>(mUnit->getComponentByName("UnitDeath"));
        if (death && death->isDeathRunning()) {
            return;
        }
        const float delay = mUnit->getContext()->getFloat(Context::kImpactDuration);
        if (mUnit->isInvisible()) {
            return;
        }
        // On the unit, so that the sound goes with the unit's actions.
        mUnit->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(delay),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DeathSound::playDeathSound))));
        break;
    }
    default:
        Component::handleTask(task);
        break;
    }
}

void DeathSound::playDeathSound() {
    // An entry that is absent or not a string leaves the cast null, and the unit dies silently.
    const auto* sound = dynamic_cast<gannet::GNString*>(mUnit->getContext()->getObject(Context::kDeathSound));
    if (sound && getAnimationSpeed() > 0.0f) {
        SoundSystem::sharedInstance()->playSound(sound->getCString());
    }
}

} // namespace kestrelmoor
