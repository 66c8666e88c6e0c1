#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdint>

namespace gannet {

// Tints a target with colour and opacity by signed amounts per channel. A channel pushed past 255 (or
// below 0) wraps to its low eight bits.
class GNTintBy : public GNActionInterval {
public:
    GNTintBy();
    ~GNTintBy() override;

    // Autoreleased.
    static GNTintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNTintBy* reverse() override;

protected:
    int16_t mDeltaR = 0;
    int16_t mDeltaG = 0;
    int16_t mDeltaB = 0;
    int16_t mFromR = 0;
    int16_t mFromG = 0;
    int16_t mFromB = 0;
};

} // namespace gannet
