#pragma once

#include "gannet/actions/GNAmplitudeWrapper.h"

namespace gannet {

// Weakens an effect from full to nothing over its time: rate (1 - t) to the power of the rate.
class GNDeccelAmplitude : public GNAmplitudeWrapper<GNDeccelAmplitude> {
public:
    GNDeccelAmplitude();
    ~GNDeccelAmplitude() override;

    float amplitudeRateAt(float t) const;
};

} // namespace gannet
