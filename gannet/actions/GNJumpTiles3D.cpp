#include "gannet/actions/GNJumpTiles3D.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNJumpTiles3D::GNJumpTiles3D() = default;

GNJumpTiles3D::~GNJumpTiles3D() = default;

GNJumpTiles3D* GNJumpTiles3D::create(float duration, const GNSize& gridSize, uint32_t jumps,
                                     float amplitude) {
    return gnCreateAutoreleased<GNJumpTiles3D>([&](GNJumpTiles3D* action) {
        return action->initWithDuration(duration, gridSize, jumps, amplitude);
    });
}

bool GNJumpTiles3D::initWithDuration(float duration, const GNSize& gridSize, uint32_t jumps,
                                     float amplitude) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mJumps = jumps;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNJumpTiles3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNJumpTiles3D>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mJumps, mAmplitude);
    return copy;
}

void GNJumpTiles3D::update(float t) {
    const float amount = strength();
    const float even = std::sin(wavePhase(t, mJumps)) * amount;
    const float odd = std::sin(kGNEasePi * (static_cast<float>(mJumps) * t * 2.0f + 1.0f)) * amount;
    deformTiles([&](uint32_t x, uint32_t y, gnQuad3& q) {
        const float jump = (x + y) % 2 == 0 ? even : odd;
        for (gnVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr}) {
            corner->z += jump;
        }
    });
}

} // namespace gannet
