/*
 * Supplies the fading strength for the amplitude wrapper.
 */
#include "gannet/actions/GNDeccelAmplitude.h"

#include <cmath>

namespace gannet {

GNDeccelAmplitude::GNDeccelAmplitude() = default;

GNDeccelAmplitude::~GNDeccelAmplitude() = default;

float GNDeccelAmplitude::amplitudeRateAt(float t) const {
    // With mRate = 2, t = 0.5 gives 0.25.
    return std::pow(1.0f - t, mRate);
}

} // namespace gannet
