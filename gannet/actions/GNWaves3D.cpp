#include "gannet/actions/GNWaves3D.h"

#include <cmath>

namespace gannet {

GNWaves3D::GNWaves3D() = default;

GNWaves3D::~GNWaves3D() = default;

GNWaves3D* GNWaves3D::create(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
    return gnCreateAutoreleased<GNWaves3D>(
        [&](GNWaves3D* action) { return action->initWithDuration(duration, gridSize, waves, amplitude); });
}

bool GNWaves3D::initWithDuration(float duration, const GNSize& gridSize, uint32_t waves, float amplitude) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mWaves = waves;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNWaves3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNWaves3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mWaves, mAmplitude);
    return copy;
}

void GNWaves3D::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformVertices(
        [&](uint32_t, uint32_t, gnVertex3F& v) { v.z += std::sin(phase + (v.y + v.x) * 0.01f) * amount; });
}

} // namespace gannet
