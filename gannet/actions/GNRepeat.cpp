#include "gannet/actions/GNRepeat.h"

#include "gannet/actions/GNActionInstant.h"
#include "gannet/base/GNAssert.h"

#include <cmath>

namespace gannet {

GNRepeat::GNRepeat() = default;

GNRepeat::~GNRepeat() {
    if (mInnerAction) {
        mInnerAction->release();
    }
}

GNRepeat* GNRepeat::create(GNFiniteTimeAction* action, uint32_t times) {
    return gnCreateAutoreleased<GNRepeat>(
        [&](GNRepeat* repeat) { return repeat->initWithAction(action, times); });
}

bool GNRepeat::initWithAction(GNFiniteTimeAction* action, uint32_t times) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    initWithDuration(action->getDuration() * static_cast<float>(times));
    mTimes = times;
    action->retain();
    if (mInnerAction) {
        mInnerAction->release();
    }
    mInnerAction = action;
    mActionInstant = dynamic_cast<GNActionInstant*>(action) != nullptr;
    // An instant inner action runs one time fewer than the count given; a count of 0 stays 0 rather than
    // wrapping to a repeat that never ends.
    if (mActionInstant && mTimes > 0) {
        mTimes--;
    }
    mTotal = 0;
    return true;
}

uint32_t GNRepeat::givenCount() const {
    return mActionInstant ? mTimes + 1 : mTimes;
}

GNObject* GNRepeat::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRepeat>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInnerAction) {
        copy->initWithAction(gnAutoreleasedCopy(mInnerAction), givenCount());
    }
    return copy;
}

bool GNRepeat::isDone() {
    return mTotal == mTimes;
}

void GNRepeat::startWithTarget(GNNode* target) {
    mTotal = 0;
    mNextDeadline = mInnerAction->getDuration() / mDuration;
    if (!mActionInstant && mTimes == 1) {
        mNextDeadline = 1.0f;
    }
    GNActionInterval::startWithTarget(target);
    mInnerAction->startWithTarget(target);
}

void GNRepeat::stop() {
    mInnerAction->stop();
    GNActionInterval::stop();
}

void GNRepeat::advanceDeadline() {
    mNextDeadline += mInnerAction->getDuration() / mDuration;
    // The summed fractions can land just above 1 (the repeat would never finish on its own) or just below
    // it (the last repetition would be restarted at the end and applied twice): the last one ends at 1.
    if (!mActionInstant && mTotal + 1 >= mTimes) {
        mNextDeadline = 1.0f;
    }
}

void GNRepeat::update(float t) {
    const float part = mInnerAction->getDuration() / mDuration;
    if (t >= mNextDeadline) {
        while (t > mNextDeadline && mTotal < mTimes) {
            mInnerAction->update(1.0f);
            mTotal++;
            mInnerAction->stop();
            mInnerAction->startWithTarget(mTarget);
            advanceDeadline();
        }
        // The last repetition is counted when the repeat reaches its end.
        if (t >= 1.0f && mTotal < mTimes) {
            mTotal++;
        }
        // An instant action has no time to set back or finish.
        if (!mActionInstant) {
            if (mTotal == mTimes) {
                mInnerAction->update(1.0f);
                mInnerAction->stop();
            } else {
                mInnerAction->update(t - (mNextDeadline - part));
            }
        }
    } else {
        mInnerAction->update(std::fmod(t * static_cast<float>(mTimes), 1.0f));
    }
}

GNRepeat* GNRepeat::reverse() {
    GNFiniteTimeAction* reversed = mInnerAction->reverse();
    return reversed ? create(reversed, givenCount()) : nullptr;
}

} // namespace gannet
