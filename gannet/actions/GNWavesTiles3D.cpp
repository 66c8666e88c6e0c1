/*
 * Assigns one height to the four corners of a tile, computed from its bottom-left corner alone, so
 * the tile stays flat while it moves.
 */
#include "gannet/actions/GNWavesTiles3D.h"

#include <cmath>

namespace gannet {

GNWavesTiles3D::GNWavesTiles3D() = default;

GNWavesTiles3D::~GNWavesTiles3D() = default;

void GNWavesTiles3D::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    deformTiles([&](uint32_t, uint32_t, gnQuad3& q) {
        const float z = std::sin(phase + (q.bl.y + q.bl.x) * 0.01f) * amount;
        q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
    });
}

} // namespace gannet
