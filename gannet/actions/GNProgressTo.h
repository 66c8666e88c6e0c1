#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

class GNProgressTimer;

// Runs the percentage of a progress timer from where it stands to a value; a full timer starts from 0.
class GNProgressTo : public GNActionInterval {
public:
    GNProgressTo();
    ~GNProgressTo() override;

    // Autoreleased.
    static GNProgressTo* create(float duration, float percent);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, float percent);

    GNObject* copyWithZone(GNZone* zone) override;
    // A target that is no progress timer is reported and left alone.
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

    // The target as a progress timer; reported (with the action's name) and null when it is none.
    static GNProgressTimer* progressTimerOf(GNNode* target, const char* message);

protected:
    float mTo = 0.0f;
    float mFrom = 0.0f;
    GNProgressTimer* mTimer = nullptr;
};

} // namespace gannet
