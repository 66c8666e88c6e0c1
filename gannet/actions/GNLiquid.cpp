#include "gannet/actions/GNLiquid.h"

#include <cmath>

namespace gannet {

GNLiquid::GNLiquid() = default;

GNLiquid::~GNLiquid() = default;

GNLiquid* GNLiquid::create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
    return gnCreateAutoreleased<GNLiquid>(
        [&](GNLiquid* action) { return action->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool GNLiquid::initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mWaves = waves;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNLiquid::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNLiquid>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mWaves, mAmplitude);
    return copy;
}

void GNLiquid::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    const uint32_t across = static_cast<uint32_t>(mGridSize.width);
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    for (uint32_t i = 1; i < across; ++i) {
        for (uint32_t j = 1; j < up; ++j) {
            const GNPoint position(static_cast<float>(i), static_cast<float>(j));
            gnVertex3F v = originalVertex(position);
            const gnVertex3F original = v;
            v.x = original.x + std::sin(original.x * 0.01f + phase) * amount;
            v.y = original.y + std::sin(original.y * 0.01f + phase) * amount;
            setVertex(position, v);
        }
    }
}

} // namespace gannet
