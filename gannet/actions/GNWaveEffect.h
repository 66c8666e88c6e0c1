#pragma once

// The shared creation and copy of the effects made of a count of waves (or jumps) and an amplitude:
// GNWaves3D, GNLiquid, GNWavesTiles3D and GNJumpTiles3D. Self is the effect, Base its grid action kind.

#include "gannet/actions/GNAmplitudeEffect.h"
#include "gannet/base/GNGeometry.h"

#include <cstdint>
#include <memory>

namespace gannet {

template <typename Self, typename Base> class GNWaveEffect : public Base, public GNAmplitudeEffect {
public:
    GN_AMPLITUDE_EFFECT_ACCESSORS;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static Self* create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
        return gnCreateAutoreleased<Self>(
            [&](Self* action) { return action->initWithDuration(duration, gridSize, waves, amplitude); });
    }

    using Base::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
        if (!Base::initWithDuration(duration, gridSize)) {
            return false;
        }
        mWaves = waves;
        mAmplitude = amplitude;
        mAmplitudeRate = 1.0f;
        return true;
    }

    // The copy starts again with the amplitude rate 1.
    GNObject* copyWithZone(GNZone* zone) override {
        std::unique_ptr<GNZone> temporaryZone;
        auto* copy = gnCopyObjectFor<Self>(zone, temporaryZone);
        Base::copyWithZone(zone);
        copy->initWithDuration(this->mDuration, this->mGridSize, mWaves, mAmplitude);
        return copy;
    }

protected:
    uint32_t mWaves = 0;
};

} // namespace gannet
