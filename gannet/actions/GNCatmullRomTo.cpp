/*
 * Fixes the tension of an absolute cardinal spline at 0.5 and leaves movement to the base class.
 * The inherited reverse yields a plain GNCardinalSplineTo with that tension.
 */
#include "gannet/actions/GNCatmullRomTo.h"

namespace gannet {

GNCatmullRomTo::GNCatmullRomTo() = default;

GNCatmullRomTo::~GNCatmullRomTo() = default;

GNCatmullRomTo* GNCatmullRomTo::create(float duration, GNPointArray* points) {
    return gnCreateAutoreleased<GNCatmullRomTo>(
        [&](GNCatmullRomTo* action) { return action->initWithDuration(duration, points); });
}

bool GNCatmullRomTo::initWithDuration(float duration, GNPointArray* points) {
    return GNCardinalSplineTo::initWithDuration(duration, points, 0.5f);
}

GNObject* GNCatmullRomTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCatmullRomTo>(zone, temporaryZone);
    // The base copies the points and the tension, so no init follows.
    GNCardinalSplineTo::copyWithZone(zone);
    return copy;
}

} // namespace gannet
