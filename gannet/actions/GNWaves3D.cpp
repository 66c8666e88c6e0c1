/*
 * Adds to each vertex's z a sine wave driven by the time and by a hundredth of x + y.
 */
#include "gannet/actions/GNWaves3D.h"

#include <cmath>

namespace gannet {

GNWaves3D::GNWaves3D() = default;

GNWaves3D::~GNWaves3D() = default;

void GNWaves3D::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformVertices(
        [&](uint32_t, uint32_t, gnVertex3F& v) { v.z += std::sin(phase + (v.y + v.x) * 0.01f) * amount; });
}

} // namespace gannet
