/*
 * Plays two actions back to back under one normalised time. startWithTarget works out the split
 * between them; update then picks the part that t falls in, rescales t to that part's own 0 to 1
 * and starts or finishes parts as the split is crossed. mLast remembers the running part between
 * updates, so it must be reset before each run, and stop relies on it. Both inner actions are
 * retained here and released in the destructor.
 */
#include "gannet/actions/GNSequence.h"

#include "gannet/actions/ActionChain.h"
#include "gannet/actions/ExtraAction.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"

namespace gannet {

GNSequence::GNSequence() = default;

GNSequence::~GNSequence() {
    for (GNFiniteTimeAction* action : mActions) {
        if (action) {
            action->release();
        }
    }
}

GNSequence* GNSequence::createWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second) {
    return gnCreateAutoreleased<GNSequence>(
        [&](GNSequence* sequence) { return sequence->initWithTwoActions(first, second); });
}

GNSequence* GNSequence::create(GNFiniteTimeAction* first, ...) {
    va_list others;
    va_start(others, first);
    GNSequence* sequence = createWithVariableList(first, others);
    va_end(others);
    return sequence;
}

GNSequence* GNSequence::createWithVariableList(GNFiniteTimeAction* first, va_list others) {
    return chainActions<GNSequence>(first, others);
}

GNSequence* GNSequence::create(GNArray* actions) {
    return chainActions<GNSequence>(actions);
}

bool GNSequence::initWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second) {
    if (!gnCheck(first != nullptr, "") || !gnCheck(second != nullptr, "")) {
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    // The new actions are retained before the old ones are released, so passing in an action that
    // is already held cannot free it.
    first->retain();
    second->retain();
    for (GNFiniteTimeAction* action : mActions) {
        if (action) {
            action->release();
        }
    }
    mActions[0] = first;
    mActions[1] = second;
    return true;
}

GNObject* GNSequence::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNSequence>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mActions[0] && mActions[1]) {
        copy->initWithTwoActions(gnAutoreleasedCopy(mActions[0]), gnAutoreleasedCopy(mActions[1]));
    }
    return copy;
}

void GNSequence::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    // Parts of 1 and 3 seconds give a split of 0.25.
    mSplit = mActions[0] ? mActions[0]->getDuration() / mDuration : 0.0f;
    mLast = -1;
}

void GNSequence::stop() {
    // At most one part is running here, since update stops a part when it moves to the other; -1
    // means neither was entered.
    if (mLast != -1) {
        mActions[mLast]->stop();
    }
    GNActionInterval::stop();
}

void GNSequence::update(float t) {
    if (!mActions[0] || !mActions[1]) {
        return;
    }
    int found = 0;
    float newT = 0.0f;
    if (t < mSplit) {
        found = 0;
        // With a split of 0.25, t = 0.125 is halfway through the first part.
        newT = mSplit != 0.0f ? t / mSplit : 1.0f;
        if (mLast == 1) {
            // Time went back across the split (an overshooting easing): undo the second part.
            mActions[1]->update(0.0f);
            mActions[1]->stop();
        }
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 gives 0.25 / 0.75, a third of the second part. A split of
        // 1 leaves the second part no length, so it goes straight to its end instead of dividing
        // by zero.
        newT = mSplit == 1.0f ? 1.0f : (t - mSplit) / (1.0f - mSplit);
        if (mLast == -1) {
            // The first part was skipped in one step: it still runs, from start to end.
            mActions[0]->startWithTarget(mTarget);
            mActions[0]->update(1.0f);
            mActions[0]->stop();
        } else if (mLast == 0) {
            mActions[0]->update(1.0f);
            mActions[0]->stop();
        }
    }

    if (found == mLast && mActions[found]->isDone()) {
        return;
    }
    if (found != mLast) {
        mActions[found]->startWithTarget(mTarget);
    }
    mActions[found]->update(newT);
    mLast = found;
}

GNSequence* GNSequence::reverse() {
    GNFiniteTimeAction* second = mActions[1] ? mActions[1]->reverse() : nullptr;
    GNFiniteTimeAction* first = mActions[0] ? mActions[0]->reverse() : nullptr;
    if (!second || !first) {
        return nullptr;
    }
    // The parts swap places as well: A then B becomes B reversed, then A reversed.
    return createWithTwoActions(second, first);
}

} // namespace gannet
