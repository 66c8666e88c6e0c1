/*
 * Shifts whole tiles along z in a checkerboard: all four corners get the same jump, so a tile
 * stays flat.
 */
#include "gannet/actions/GNJumpTiles3D.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNJumpTiles3D::GNJumpTiles3D() = default;

GNJumpTiles3D::~GNJumpTiles3D() = default;

void GNJumpTiles3D::update(float t) {
    const float amount = strength();
    const float even = std::sin(wavePhase(t, mWaves)) * amount;
    // The added 1 shifts the sine by half a wave: with 1 wave at t = 0.25, even is amount and odd
    // is -amount.
    const float odd = std::sin(kGNEasePi * (static_cast<float>(mWaves) * t * 2.0f + 1.0f)) * amount;
    deformTiles([&](uint32_t x, uint32_t y, gnQuad3& q) {
        const float jump = (x + y) % 2 == 0 ? even : odd;
        for (gnVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
            corner->z += jump;
        }
    });
}

} // namespace gannet
