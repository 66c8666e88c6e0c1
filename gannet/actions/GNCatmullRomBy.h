#pragma once

#include "gannet/actions/GNCardinalSplineBy.h"

namespace gannet {

// A Catmull-Rom curve through control points relative to the target's start position.
class GNCatmullRomBy : public GNCardinalSplineBy {
public:
    GNCatmullRomBy();
    ~GNCatmullRomBy() override;

    // Autoreleased; null without control points.
    static GNCatmullRomBy* create(float duration, GNPointArray* points);

    using GNCardinalSplineBy::initWithDuration;
    bool initWithDuration(float duration, GNPointArray* points);

    GNObject* copyWithZone(GNZone* zone) override;
};

} // namespace gannet
