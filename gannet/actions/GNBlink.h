#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdint>

namespace gannet {

// Blinks its target a number of times: hidden in the first half of each blink, shown in the second. The
// visibility of the start comes back when the action stops.
class GNBlink : public GNActionInterval {
public:
    GNBlink();
    ~GNBlink() override;

    // Autoreleased.
    static GNBlink* create(float duration, uint32_t blinks);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, uint32_t blinks);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    GNBlink* reverse() override;

protected:
    uint32_t mTimes = 0;
    bool mOriginalState = false;
};

} // namespace gannet
