/*
 * Plays a retained action backwards by handing it mirrored time. The duration is taken from that
 * action at init, start and stop are passed on to it, and update gives it 1 - t, so it begins at
 * its end state and finishes at its start state.
 */
#include "gannet/actions/GNReverseTime.h"

#include "gannet/base/GNAssert.h"

namespace gannet {

GNReverseTime::GNReverseTime() = default;

GNReverseTime::~GNReverseTime() {
    if (mOther) {
        mOther->release();
    }
}

GNReverseTime* GNReverseTime::create(GNFiniteTimeAction* action) {
    return gnCreateAutoreleased<GNReverseTime>(
        [&](GNReverseTime* reverseTime) { return reverseTime->initWithAction(action); });
}

bool GNReverseTime::initWithAction(GNFiniteTimeAction* action) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    GNAssert(action != mOther, "");
    initWithDuration(action->getDuration());
    // Retained first: the action may be the one held already.
    action->retain();
    if (mOther) {
        mOther->release();
    }
    mOther = action;
    return true;
}

GNObject* GNReverseTime::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNReverseTime>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mOther) {
        copy->initWithAction(gnAutoreleasedCopy(mOther));
    }
    return copy;
}

void GNReverseTime::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (mOther) {
        mOther->startWithTarget(target);
    }
}

void GNReverseTime::stop() {
    if (mOther) {
        // The order is the opposite of startWithTarget: here the inner action goes first and the
        // base class last.
        mOther->stop();
    }
    GNActionInterval::stop();
}

void GNReverseTime::update(float t) {
    if (mOther) {
        // At t = 0.25 the inner action shows its state for 0.75.
        mOther->update(1.0f - t);
    }
}

GNFiniteTimeAction* GNReverseTime::reverse() {
    // Backwards twice is forwards, so the inner action itself is the answer; a copy is returned to
    // keep the held one out of the caller's run.
    return mOther ? gnAutoreleasedCopy(mOther) : nullptr;
}

} // namespace gannet
