#pragma once

#include "gannet/actions/GNCardinalSplineTo.h"

namespace gannet {

// A cardinal spline through control points relative to the target's position at the start.
class GNCardinalSplineBy : public GNCardinalSplineTo {
public:
    GNCardinalSplineBy();
    ~GNCardinalSplineBy() override;

    // Autoreleased; null without control points.
    static GNCardinalSplineBy* create(float duration, GNPointArray* points, float tension);

    // A copy keeps the relative form.
    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    // The same path backwards, ending where this one started.
    GNFiniteTimeAction* reverse() override;
    void updatePosition(const GNPoint& position) override;

protected:
    GNPoint mStartPosition;
};

} // namespace gannet
