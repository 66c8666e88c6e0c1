/*
 * Turns frame times into timed calls of a selector or script handler. An initialiser sets the
 * interval and limits, then update accumulates time and calls fire when a wait is over. A finite
 * timer ends through mScheduler, which none of the initialisers set.
 */
#include "gannet/base/GNTimer.h"

#include "gannet/base/GNScheduler.h"
#include "gannet/script_support/GNScriptEngineManager.h"

namespace gannet {

GNTimer* GNTimer::timerWithTarget(GNObject* target, SEL_SCHEDULE selector) {
    return timerWithTarget(target, selector, 0.0f);
}

GNTimer* GNTimer::timerWithTarget(GNObject* target, SEL_SCHEDULE selector, float seconds) {
    auto* timer = new GNTimer();
    timer->initWithTarget(target, selector, seconds, kGNRepeatForever, 0.0f);
    timer->autorelease();
    return timer;
}

GNTimer* GNTimer::timerWithScriptHandler(int handler, float seconds) {
    auto* timer = new GNTimer();
    timer->initWithScriptHandler(handler, seconds);
    timer->autorelease();
    return timer;
}

bool GNTimer::initWithTarget(GNObject* target, SEL_SCHEDULE selector) {
    return initWithTarget(target, selector, 0.0f, kGNRepeatForever, 0.0f);
}

bool GNTimer::initWithTarget(GNObject* target, SEL_SCHEDULE selector, float seconds, uint32_t repeat,
                             float delay) {
    mTarget = target;
    mSelector = selector;
    mElapsed = -1.0f;
    mInterval = seconds;
    mDelay = delay;
    mUseDelay = delay > 0.0f;
    mRepeat = repeat;
    mRunForever = repeat == kGNRepeatForever;
    return true;
}

bool GNTimer::initWithScriptHandler(int handler, float seconds) {
    mScriptHandler = handler;
    mElapsed = -1.0f;
    mInterval = seconds;
    return true;
}

void GNTimer::fire(float elapsed) {
    if (mTarget && mSelector) {
        (mTarget->*mSelector)(elapsed);
    }
    if (mScriptHandler != 0) {
        if (GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine()) {
            engine->executeSchedule(mScriptHandler, elapsed, nullptr);
        }
    }
}

void GNTimer::update(float dt) {
    // -1 marks a timer not yet started, and the starting frame's time is not counted. With
    // interval 1 and frames of 0.25, the fifth update is the first to fire.
    if (mElapsed == -1.0f) {
        mElapsed = 0.0f;
        mTimesExecuted = 0;
        return;
    }
    mElapsed += dt;
    if (mRunForever && !mUseDelay) {
        if (mElapsed >= mInterval) {
            fire(mElapsed);
            mElapsed = 0.0f;
        }
        return;
    }
    if (mUseDelay) {
        if (mElapsed >= mDelay) {
            fire(mElapsed);
            // The overshoot counts towards the first interval: delay 1 with frames of 0.4 fires at
            // 1.2 and carries 0.2 over. Interval firings restart from zero instead.
            mElapsed -= mDelay;
            mTimesExecuted += 1;
            mUseDelay = false;
        }
    } else if (mElapsed >= mInterval) {
        fire(mElapsed);
        mElapsed = 0.0f;
        mTimesExecuted += 1;
    }
    // The first call is not a repeat, so a repeat count of 2 gives three calls, a delayed one
    // included. Unscheduling comes last because it may drop the reference that keeps this timer
    // alive.
    if (!mRunForever && mTimesExecuted > mRepeat && mScheduler) {
        mScheduler->unscheduleSelector(mSelector, mTarget);
    }
}

} // namespace gannet
