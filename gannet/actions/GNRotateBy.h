#pragma once

#include "gannet/actions/GNActionInterval.h"

namespace gannet {

// Turns its target by an angle in degrees from wherever it is at start.
class GNRotateBy : public GNActionInterval {
public:
    GNRotateBy();
    ~GNRotateBy() override;

    // Autoreleased; the angle for both axes.
    static GNRotateBy* create(float duration, float deltaAngle);
    static GNRotateBy* create(float duration, float deltaAngleX, float deltaAngleY);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNRotateBy* reverse() override;

protected:
    float mAngleX = 0.0f;
    float mStartAngleX = 0.0f;
    float mAngleY = 0.0f;
    float mStartAngleY = 0.0f;
};

} // namespace gannet
