#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Turns its target to an angle in degrees, each axis the shorter way round.
class GNRotateTo : public GNActionInterval {
public:
    GNRotateTo();
    ~GNRotateTo() override;

    // Autoreleased; the angle for both axes.
    static GNRotateTo* create(float duration, float angle);
    static GNRotateTo* create(float duration, float angleX, float angleY);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, float angle);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    virtual bool initWithDuration(float duration, float angleX, float angleY);

protected:
    float mDstAngleX = 0.0f;
    float mStartAngleX = 0.0f;
    float mDiffAngleX = 0.0f;
    float mDstAngleY = 0.0f;
    float mStartAngleY = 0.0f;
    float mDiffAngleY = 0.0f;
};

} // namespace gannet
