/*
 * Fixes the tension of a relative cardinal spline at 0.5 and leaves movement to the base classes.
 * The inherited reverse yields a plain GNCardinalSplineBy that carries the same tension.
 */
#include "gannet/actions/GNCatmullRomBy.h"

namespace gannet {

GNCatmullRomBy::GNCatmullRomBy() = default;

GNCatmullRomBy::~GNCatmullRomBy() = default;

GNCatmullRomBy* GNCatmullRomBy::create(float duration, GNPointArray* points) {
    return gnCreateAutoreleased<GNCatmullRomBy>(
        [&](GNCatmullRomBy* action) { return action->initWithDuration(duration, points); });
}

bool GNCatmullRomBy::initWithDuration(float duration, GNPointArray* points) {
    return GNCardinalSplineBy::initWithDuration(duration, points, 0.5f);
}

GNObject* GNCatmullRomBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCatmullRomBy>(zone, temporaryZone);
    // Points and tension are copied by the base classes, so no init follows.
    GNCardinalSplineBy::copyWithZone(zone);
    return copy;
}

} // namespace gannet
