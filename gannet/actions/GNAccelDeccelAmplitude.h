#pragma once

#include "gannet/actions/GNAmplitudeWrapper.h"

namespace gannet {

// Strengthens an effect to full at half time and weakens it to nothing at the end.
class GNAccelDeccelAmplitude : public GNAmplitudeWrapper<GNAccelDeccelAmplitude> {
public:
    GNAccelDeccelAmplitude();
    ~GNAccelDeccelAmplitude() override;

    float amplitudeRateAt(float t) const;
};

} // namespace gannet
