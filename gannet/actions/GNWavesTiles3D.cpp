#include "gannet/actions/GNWavesTiles3D.h"

#include <cmath>

namespace gannet {

GNWavesTiles3D::GNWavesTiles3D() = default;

GNWavesTiles3D::~GNWavesTiles3D() = default;

GNWavesTiles3D* GNWavesTiles3D::create(float duration, const GNSize& gridSize, uint32_t waves,
                                       float amplitude) {
    return gnCreateAutoreleased<GNWavesTiles3D>([&](GNWavesTiles3D* action) {
        return action->initWithDuration(duration, gridSize, waves, amplitude);
    });
}

bool GNWavesTiles3D::initWithDuration(float duration, const GNSize& gridSize, uint32_t waves,
                                      float amplitude) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mWaves = waves;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNWavesTiles3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNWavesTiles3D>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mWaves, mAmplitude);
    return copy;
}

void GNWavesTiles3D::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformTiles([&](uint32_t, uint32_t, gnQuad3& q) {
        const float z = std::sin(phase + (q.bl.y + q.bl.x) * 0.01f) * amount;
        q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
    });
}

} // namespace gannet
