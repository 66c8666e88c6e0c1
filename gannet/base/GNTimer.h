#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSelectors.h"

#include <cstdint>

namespace gannet {

class GNScheduler;

// Repeat count meaning "without end"; one below the largest unsigned 32-bit value.
constexpr uint32_t kGNRepeatForever = 4294967294u;

// Calls a selector of its target (and/or a script handler) every interval seconds, optionally after a first
// delay and for a limited number of repeats. The target is not retained.
class GNTimer : public GNObject {
public:
    GNTimer() = default;

    // Autoreleased; repeat forever, no delay.
    static GNTimer* timerWithTarget(GNObject* target, SEL_SCHEDULE selector);
    static GNTimer* timerWithTarget(GNObject* target, SEL_SCHEDULE selector, float seconds);
    static GNTimer* timerWithScriptHandler(int handler, float seconds);

    bool initWithTarget(GNObject* target, SEL_SCHEDULE selector);
    bool initWithTarget(GNObject* target, SEL_SCHEDULE selector, float seconds, uint32_t repeat, float delay);
    bool initWithScriptHandler(int handler, float seconds);

    float getInterval() const { return mInterval; }
    void setInterval(float interval) { mInterval = interval; }
    SEL_SCHEDULE getSelector() const { return mSelector; }
    int getScriptHandler() const { return mScriptHandler; }

    // The first update only starts the timer; later ones fire with the time accumulated since the last call.
    void update(float dt) override;

private:
    friend class GNScheduler;

    void fire(float elapsed);

    GNObject* mTarget = nullptr;
    float mElapsed = -1.0f;
    bool mRunForever = false;
    bool mUseDelay = false;
    uint32_t mTimesExecuted = 0;
    uint32_t mRepeat = 0;
    float mDelay = 0.0f;
    float mInterval = 0.0f;
    SEL_SCHEDULE mSelector = nullptr;
    int mScriptHandler = 0;
    // The scheduler that holds this timer; a timer with a finite repeat count removes itself from it.
    GNScheduler* mScheduler = nullptr;
};

} // namespace gannet
