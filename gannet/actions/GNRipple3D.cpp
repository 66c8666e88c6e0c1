/*
 * Moves grid vertices along z in rings around a position. An update first turns the time and the
 * wave count into one phase and fetches the current strength, then adds a sine offset to each
 * visited vertex that lies inside the radius; the others keep the z they came with.
 */
#include "gannet/actions/GNRipple3D.h"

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
    // Locals: the vertex writes could otherwise alias the members and force reloads.
    const GNPoint centre = mPosition;
    const float radius = mRadius;
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        const float dx = centre.x - v.x;
        const float dy = centre.y - v.y;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The distance r is not negative, so this test also shuts out a radius of 0, which would
        // otherwise be a divisor below.
        if (r < radius) {
            const float inside = radius - r;
            // The fade is quadratic: with a radius of 100, a vertex 50 away gets 0.5 * 0.5 = 0.25
            // of the height. It is 1 at the centre and nears 0 at the rim, so the surface has no
            // step there.
            const float rate = (inside / radius) * (inside / radius);
            // The factor 0.1 puts the crests about 63 units apart (2 * pi / 0.1), and a growing
            // phase moves them outwards.
            v.z += rate * std::sin(inside * 0.1f + phase) * amount;
        }
    });
}

} // namespace gannet
