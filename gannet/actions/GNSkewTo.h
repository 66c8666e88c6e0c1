#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Skews its target to angles in degrees, each axis the shorter way round.
class GNSkewTo : public GNActionInterval {
public:
    GNSkewTo();
    ~GNSkewTo() override;

    // Autoreleased.
    static GNSkewTo* create(float duration, float skewX, float skewY);

    using GNActionInterval::initWithDuration;

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    virtual bool initWithDuration(float duration, float skewX, float skewY);

protected:
    // Set only by GNSkewBy: its deltas.
    float mSkewX = 0.0f;
    float mSkewY = 0.0f;
    float mStartSkewX = 0.0f;
    float mStartSkewY = 0.0f;
    float mEndSkewX = 0.0f;
    float mEndSkewY = 0.0f;
    float mDeltaX = 0.0f;
    float mDeltaY = 0.0f;
};

} // namespace gannet
