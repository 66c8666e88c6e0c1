#pragma once

#include "gannet/actions/GNAmplitudeWrapper.h"

namespace gannet {

// Strengthens an effect from nothing to full over its time: rate t to the power of the rate.
class GNAccelAmplitude : public GNAmplitudeWrapper<GNAccelAmplitude> {
public:
    GNAccelAmplitude();
    ~GNAccelAmplitude() override;

    float amplitudeRateAt(float t) const;
};

} // namespace gannet
