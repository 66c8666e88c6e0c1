/*
 * Runs two actions side by side as one interval as long as the longer of them. initWithTwoActions
 * pads the shorter one with a delay, which lets update pass the same t to both without rescaling.
 * Start, stop and update are forwarded to the two in turn, and longer lists are built from pairs
 * by chainActions. Both actions are retained here and released in the destructor.
 */
#include "gannet/actions/GNSpawn.h"

#include "gannet/actions/ActionChain.h"
#include "gannet/actions/ExtraAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"

#include <algorithm>

namespace gannet {

GNSpawn::GNSpawn() = default;

GNSpawn::~GNSpawn() {
    // The members are null when no initialisation succeeded.
    if (mFirst) {
        mFirst->release();
    }
    if (mSecond) {
        mSecond->release();
    }
}

GNSpawn* GNSpawn::createWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second) {
    return gnCreateAutoreleased<GNSpawn>(
        [&](GNSpawn* spawn) { return spawn->initWithTwoActions(first, second); });
}

GNSpawn* GNSpawn::create(GNFiniteTimeAction* first, ...) {
    va_list others;
    va_start(others, first);
    GNSpawn* spawn = createWithVariableList(first, others);
    va_end(others);
    return spawn;
}

GNSpawn* GNSpawn::createWithVariableList(GNFiniteTimeAction* first, va_list others) {
    return chainActions<GNSpawn>(first, others);
}

GNSpawn* GNSpawn::create(GNArray* actions) {
    return chainActions<GNSpawn>(actions);
}

bool GNSpawn::initWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second) {
    if (!gnCheck(first != nullptr, "") || !gnCheck(second != nullptr, "")) {
        return false;
    }
    const float firstDuration = first->getDuration();
    const float secondDuration = second->getDuration();
    initWithDuration(std::max(firstDuration, secondDuration));

    if (firstDuration > secondDuration) {
        // With 3 and 1 seconds, the second action becomes a sequence of itself and a 2 second
        // delay, 3 seconds in all. Without this it would be stretched over the full time.
        second =
            GNSequence::createWithTwoActions(second, GNDelayTime::create(firstDuration - secondDuration));
    } else if (firstDuration < secondDuration) {
        first = GNSequence::createWithTwoActions(first, GNDelayTime::create(secondDuration - firstDuration));
    }
    // Retaining comes after the padding, so what is held is the sequence, which in turn retains
    // the given action. It also comes before the releases, so an action that is already held
    // survives being passed in again.
    first->retain();
    second->retain();
    if (mFirst) {
        mFirst->release();
    }
    if (mSecond) {
        mSecond->release();
    }
    mFirst = first;
    mSecond = second;
    return true;
}

GNObject* GNSpawn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSpawn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mFirst && mSecond) {
        // The copy is built from copies of the padded actions, so the two spawns share no running
        // state.
        copy->initWithTwoActions(gnAutoreleasedCopy(mFirst), gnAutoreleasedCopy(mSecond));
    }
    return copy;
}

void GNSpawn::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    mFirst->startWithTarget(target);
    mSecond->startWithTarget(target);
}

void GNSpawn::stop() {
    mFirst->stop();
    mSecond->stop();
    GNActionInterval::stop();
}

void GNSpawn::update(float t) {
    if (mFirst) {
        mFirst->update(t);
    }
    // Updated last, so its value stands where both actions set the same property.
    if (mSecond) {
        mSecond->update(t);
    }
}

GNSpawn* GNSpawn::reverse() {
    // A padded action is reversed together with its delay, so the wait comes first: 1 second of
    // action and 2 of delay turn into 2 of delay and then the action.
    GNFiniteTimeAction* first = mFirst->reverse();
    GNFiniteTimeAction* second = mSecond->reverse();
    if (!first || !second) {
        return nullptr;
    }
    return createWithTwoActions(first, second);
}

} // namespace gannet
