#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

class GNProgressTimer;

// Runs the percentage of a progress timer from one value to another.
class GNProgressFromTo : public GNActionInterval {
public:
    GNProgressFromTo();
    ~GNProgressFromTo() override;

    // Autoreleased.
    static GNProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    GNObject* copyWithZone(GNZone* zone) override;
    // A target that is no progress timer is reported and left alone.
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    // From the end value back to the start value.
    GNFiniteTimeAction* reverse() override;

protected:
    float mTo = 0.0f;
    float mFrom = 0.0f;
    GNProgressTimer* mTimer = nullptr;
};

} // namespace gannet
