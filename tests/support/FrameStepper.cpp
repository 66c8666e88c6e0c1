#include "support/FrameStepper.h"

#include <cmath>

namespace kmtest {

namespace {

// Starts well away from 0 so that "last update 0" frames are obviously long.
int64_t clockMicroseconds = int64_t{1000} * 1000000;
bool clockFails = false;

int manualClock(gannet::gn_timeval* now, void* /*timeZone*/) {
    if (clockFails) {
        return -1;
    }
    now->tv_sec = clockMicroseconds / 1000000;
    now->tv_usec = static_cast<int32_t>(clockMicroseconds % 1000000);
    return 0;
}

} // namespace

FrameStepper::FrameStepper(double dt) : mDt(dt) {
    clockFails = false;
    gannet::GNDirector::setTimeSource(&manualClock);
    // Whatever an earlier test left behind goes, so every test starts with a fresh director.
    shutDownDirector();
}

FrameStepper::~FrameStepper() {
    clockFails = false;
    shutDownDirector();
    gannet::GNDirector::setTimeSource(nullptr);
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
    clockMicroseconds += std::llround(seconds * 1000000.0);
}

void FrameStepper::setClock(int64_t seconds, int32_t microseconds) {
    clockMicroseconds = seconds * 1000000 + microseconds;
}

gannet::gn_timeval FrameStepper::clock() const {
    gannet::gn_timeval now;
    now.tv_sec = clockMicroseconds / 1000000;
    now.tv_usec = static_cast<int32_t>(clockMicroseconds % 1000000);
    return now;
}

void FrameStepper::setClockFails(bool fails) {
    clockFails = fails;
}

void FrameStepper::shutDownDirector() {
    gannet::GNDirector::shutDown();
}

} // namespace kmtest
