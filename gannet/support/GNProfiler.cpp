/*
 * Measures blocks of code between a begin and an end call that give the same name. Begin finds or
 * creates the timer in the shared profiler's dictionary, counts the call and stamps the start; end
 * takes the time since that stamp and updates the total, both averages and the extremes. A timer
 * holds one start stamp, so blocks under one name must not overlap. The dictionary owns the
 * timers, and pointers to them are borrowed.
 */
#include "gannet/support/GNProfiler.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/support/GNProfilingTimer.h"
#include "gannet/support/GNTime.h"

namespace gannet {

namespace {

GNProfilingTimer* findTimer(const char* timerName) {
    return static_cast<GNProfilingTimer*>(
        GNProfiler::sharedProfiler()->mActiveTimers->objectForKey(timerName ? timerName : ""));
}

// Two seconds and 500 microseconds give 2000500.
int64_t toMicroseconds(const gn_timeval& time) {
    return time.tv_sec * 1000000 + time.tv_usec;
}

} // namespace

GNProfiler::GNProfiler() : mActiveTimers(new GNDictionary()) {}

GNProfiler::~GNProfiler() {
    mActiveTimers->release();
}

GNProfiler* GNProfiler::sharedProfiler() {
    // Never destroyed: timers may still be ended while other statics go away at exit.
    static GNProfiler* profiler = new GNProfiler();
    return profiler;
}

GNProfilingTimer* GNProfiler::createAndAddTimerWithName(const char* timerName) {
    const std::string name = timerName ? timerName : "";
    auto* timer = new GNProfilingTimer();
    timer->initWithName(name.c_str());
    mActiveTimers->setObject(timer, name);
    timer->release();
    // An empty name is refused by the dictionary and the timer is gone: answer null, not a dangling timer.
    return static_cast<GNProfilingTimer*>(mActiveTimers->objectForKey(name));
}

void GNProfiler::releaseTimer(const char* timerName) {
    mActiveTimers->removeObjectForKey(timerName ? timerName : "");
}

void GNProfiler::releaseAllTimers() {
    mActiveTimers->removeAllObjects();
}

void GNProfiler::displayTimers() {
    GNDICT_FOREACH(mActiveTimers, element) {
        (void)element;
    }
}

void GNProfilingBeginTimingBlock(const char* timerName) {
    GNProfilingTimer* timer = findTimer(timerName);
    if (!timer) {
        timer = GNProfiler::sharedProfiler()->createAndAddTimerWithName(timerName);
        if (!timer) {
            return;
        }
    }
    // Counted at the start, so the division at the end already includes this block.
    ++timer->mNumberOfCalls;
    GNTime::gettimeofdayGannet(&timer->mStartTime, nullptr);
}

void GNProfilingEndTimingBlock(const char* timerName) {
    // The clock is read before the lookup so that the lookup is not part of the measured block.
    gn_timeval now;
    GNTime::gettimeofdayGannet(&now, nullptr);

    GNProfilingTimer* timer = findTimer(timerName);
    if (!gnCheck(timer != nullptr, "GNProfilingTimer  not found")) {
        return;
    }
    // A signed 32-bit count of microseconds covers a block of up to about 35 minutes.
    const auto duration = static_cast<int32_t>(toMicroseconds(now) - toMicroseconds(timer->mStartTime));
    timer->mTotalTime += duration;
    // The newest block weighs half: after 100, a block of 300 gives 200. The sum is made in 64
    // bits so that it cannot overflow.
    const auto halfSum = (static_cast<float>(static_cast<int64_t>(timer->mAverageTime1) + duration)) * 0.5f;
    timer->mAverageTime1 = static_cast<int32_t>(halfSum);
    // The count can be zero when the timer was reset between begin and end.
    timer->mAverageTime2 =
        timer->mNumberOfCalls != 0 ? static_cast<int32_t>(timer->mTotalTime / timer->mNumberOfCalls) : 0;
    timer->mMinTime = duration < timer->mMinTime ? duration : timer->mMinTime;
    timer->mMaxTime = duration > timer->mMaxTime ? duration : timer->mMaxTime;
}

void GNProfilingResetTimingBlock(const char* timerName) {
    GNProfilingTimer* timer = findTimer(timerName);
    if (!gnCheck(timer != nullptr, "GNProfilingTimer not found")) {
        return;
    }
    timer->reset();
}

} // namespace gannet
