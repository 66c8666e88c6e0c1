/*
 * Runs director frames against a clock kept as one microsecond count, which moves only when a step
 * or a test changes it. A step advances the clock first and then runs the frame, so the frame runs
 * at the new time.
 */
#include "support/FrameStepper.h"

#include <cmath>

namespace kmtest {

bool FrameStepper::ManualClock::now(gannet::gn_timeval* time) {
    if (fails) {
        return false;
    }
    *time = reading();
    return true;
}

gannet::gn_timeval FrameStepper::ManualClock::reading() const {
    gannet::gn_timeval time;
    time.tv_sec = microseconds / 1000000;
    time.tv_usec = static_cast<int32_t>(microseconds % 1000000);
    return time;
}

FrameStepper::FrameStepper(double dt) : mDt(dt) {
    gannet::GNDirector::setClock(&mClock);
    // Whatever an earlier test left behind goes, so every test starts with a fresh director.
    shutDownDirector();
}

FrameStepper::~FrameStepper() {
    mClock.fails = false;
    shutDownDirector();
    // The clock is a member and dies with the stepper, so the director must not keep its address;
    // a different clock installed meanwhile stays.
    if (gannet::GNDirector::getClock() == &mClock) {
        gannet::GNDirector::setClock(nullptr);
    }
}

void FrameStepper::step(int count) {
    for (int i = 0; i < count; ++i) {
        advanceClock(mDt);
        director()->mainLoop();
    }
}

void FrameStepper::drawScene(int count) {
    for (int i = 0; i < count; ++i) {
        advanceClock(mDt);
        director()->drawScene();
    }
}

void FrameStepper::advanceClock(double seconds) {
    // Rounds each advance to whole microseconds: 1/60 s adds 16667, so 60 steps add 1000020.
    mClock.microseconds += std::llround(seconds * 1000000.0);
}

void FrameStepper::setClock(int64_t seconds, int32_t microseconds) {
    mClock.microseconds = seconds * 1000000 + microseconds;
}

gannet::gn_timeval FrameStepper::clock() const {
    return mClock.reading();
}

void FrameStepper::setClockFails(bool fails) {
    mClock.fails = fails;
}

void FrameStepper::shutDownDirector() {
    gannet::GNDirector::shutDown();
}

} // namespace kmtest
