#include "gannet/actions/GNRipple3D.h"

#include "gannet/base/GNPointExtension.h"

#include <cmath>

namespace gannet {

GNRipple3D::GNRipple3D() = default;

GNRipple3D::~GNRipple3D() = default;

GNRipple3D* GNRipple3D::create(float duration, const GNSize& gridSize, const GNPoint& position, float radius,
                               uint32_t waves, float amplitude) {
    return gnCreateAutoreleased<GNRipple3D>([&](GNRipple3D* action) {
        return action->initWithDuration(duration, gridSize, position, radius, waves, amplitude);
    });
}

bool GNRipple3D::initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                                  float radius, uint32_t waves, float amplitude) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mPosition = position;
    mRadius = radius;
    mWaves = waves;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNRipple3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRipple3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mPosition, mRadius, mWaves, mAmplitude);
    return copy;
}

void GNRipple3D::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        const GNPoint delta = mPosition - GNPoint(v.x, v.y);
        const float r = gnpLength(delta);
        if (r < mRadius) {
            const float inside = mRadius - r;
            const float rate = (inside / mRadius) * (inside / mRadius);
            v.z += rate * std::sin(inside * 0.1f + phase) * amount;
        }
    });
}

} // namespace gannet
