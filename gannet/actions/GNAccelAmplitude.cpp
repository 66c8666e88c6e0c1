/*
 * Computes the strength as a power of the time: with a rate of 2, half time gives 0.25.
 */
#include "gannet/actions/GNAccelAmplitude.h"

#include <cmath>

namespace gannet {

GNAccelAmplitude::GNAccelAmplitude() = default;

GNAccelAmplitude::~GNAccelAmplitude() = default;

float GNAccelAmplitude::amplitudeRateAt(float t) const {
    return std::pow(t, mRate);
}

} // namespace gannet
