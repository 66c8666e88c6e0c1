#pragma once

#include "gannet/actions/GNCardinalSplineTo.h"

namespace gannet {

// A Catmull-Rom curve through absolute control points: a cardinal spline of tension 0.5.
class GNCatmullRomTo : public GNCardinalSplineTo {
public:
    GNCatmullRomTo();
    ~GNCatmullRomTo() override;

    // Autoreleased; null without control points.
    static GNCatmullRomTo* create(float duration, GNPointArray* points);

    using GNCardinalSplineTo::initWithDuration;
    bool initWithDuration(float duration, GNPointArray* points);

    GNObject* copyWithZone(GNZone* zone) override;
};

} // namespace gannet
