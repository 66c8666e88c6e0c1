#pragma once

namespace gannet {

// The strength of an effect that the amplitude wrappers (GNAccelAmplitude and the like) modulate: an
// amplitude and a rate in [0, 1] it is multiplied by. Mixed into the effects that have one.
class GNAmplitudeEffect {
public:
    virtual ~GNAmplitudeEffect() = default;

    float getAmplitude() const { return mAmplitude; }
    void setAmplitude(float amplitude) { mAmplitude = amplitude; }
    float getAmplitudeRate() const { return mAmplitudeRate; }
    void setAmplitudeRate(float amplitudeRate) { mAmplitudeRate = amplitudeRate; }

protected:
    // The strength the effect applies now.
    float strength() const { return mAmplitude * mAmplitudeRate; }

    float mAmplitude = 0.0f;
    float mAmplitudeRate = 1.0f;
};

// Effects derive from an interval action too, whose plain amplitude accessors only report; these bring the
// effect's own into the class.
#define GN_AMPLITUDE_EFFECT_ACCESSORS                                                                        \
    using GNAmplitudeEffect::getAmplitude;                                                                   \
    using GNAmplitudeEffect::setAmplitude;                                                                   \
    using GNAmplitudeEffect::getAmplitudeRate;                                                               \
    using GNAmplitudeEffect::setAmplitudeRate

} // namespace gannet
