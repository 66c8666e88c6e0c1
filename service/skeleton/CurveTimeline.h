#pragma once

#include "service/skeleton/Curve.h"
#include "service/skeleton/KeyedTimeline.h"

#include <cmath>
#include <cstddef>

namespace mvskeleton {

template <size_t Values> struct CurveKey {
    float time = 0.0f;
    float values[Values] = {};
    Curve curve;
};

// Timelines with a value (or values) per key and a curve from each key to the next.
template <size_t Values> class CurveTimeline : public KeyedTimeline<CurveKey<Values>> {
public:
    using Key = CurveKey<Values>;
    // False before the first key; else the values at the time.
    bool valuesAt(float time, float values[Values], bool angles) const;

protected:
    // The shorter way round, within -180..180 degrees.
    static float shortestTurn(float degrees) { return std::remainder(degrees, 360.0f); }
};

} // namespace mvskeleton
