#pragma once

#include "gannet/base/GNClock.h"
#include "gannet/base/GNDirector.h"
#include "gannet/support/GNTime.h"

#include <cstdint>

namespace kmtest {

// Drives the shared director's frames on a manual clock. While a stepper lives, its clock is the one
// installed in the director; every step moves it on by the fixed dt and runs one frame. Creating and
// destroying the stepper both shut the director down, so every test starts with a fresh one; the steady
// clock comes back at the end.
class FrameStepper {
public:
    explicit FrameStepper(double dt = 1.0 / 60.0);
    ~FrameStepper();

    FrameStepper(const FrameStepper&) = delete;
    FrameStepper& operator=(const FrameStepper&) = delete;

    gannet::GNDirector* director() const { return gannet::GNDirector::sharedDirector(); }

    // Moves the clock by dt and runs mainLoop (frame plus autorelease drain), count times.
    void step(int count = 1);
    // Moves the clock by dt and runs drawScene only, count times.
    void drawScene(int count = 1);

    // Clock control without a frame; seconds may be negative (a clock that goes backwards).
    void advanceClock(double seconds);
    void setClock(int64_t seconds, int32_t microseconds);
    gannet::gn_timeval clock() const;
    // While set, every clock reading reports failure.
    void setClockFails(bool fails);

    double dt() const { return mDt; }

    // Ends the shared director now, the engine's ordered shutdown.
    static void shutDownDirector();

private:
    // The stepper's own clock: set by hand, never moving by itself.
    class ManualClock : public gannet::GNClock {
    public:
        bool now(gannet::gn_timeval* time) override;
        // The time it shows, failing or not.
        gannet::gn_timeval reading() const;

        // Starts well away from 0 so that "last update 0" frames are obviously long.
        int64_t microseconds = int64_t{1000} * 1000000;
        bool fails = false;
    };

    double mDt;
    ManualClock mClock;
};

} // namespace kmtest
