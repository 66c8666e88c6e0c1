#include "gannet/actions/GNAccelDeccelAmplitude.h"

#include <cmath>

namespace gannet {

GNAccelDeccelAmplitude::GNAccelDeccelAmplitude() = default;

GNAccelDeccelAmplitude::~GNAccelDeccelAmplitude() = default;

float GNAccelDeccelAmplitude::amplitudeRateAt(float t) const {
    // Doubled time is folded back at the midpoint: t = 0.75 gives 1.5, then 0.5, the same as t =
    // 0.25.
    const float f = 2.0f * t;
    return std::pow(f > 1.0f ? 1.0f - (f - 1.0f) : f, mRate);
}

} // namespace gannet
