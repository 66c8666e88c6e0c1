/*
 * Jitters the tiles of a tiled grid on each update, ignoring the time value. update hands each
 * quad from deformTiles to shakeQuad, which is static and keeps no state, so other tile actions
 * can use it with their own range.
 */
#include "gannet/actions/GNShakyTiles3D.h"

namespace gannet {

GNShakyTiles3D::GNShakyTiles3D() = default;

GNShakyTiles3D::~GNShakyTiles3D() = default;

GNShakyTiles3D* GNShakyTiles3D::create(float duration, const GNSize& gridSize, int range, bool shakeZ) {
    return gnCreateAutoreleased<GNShakyTiles3D>(
        [&](GNShakyTiles3D* action) { return action->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool GNShakyTiles3D::initWithDuration(float duration, const GNSize& gridSize, int range, bool shakeZ) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mRange = range;
    mShakeZ = shakeZ;
    return true;
}

GNObject* GNShakyTiles3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNShakyTiles3D>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mRange, mShakeZ);
    return copy;
}

void GNShakyTiles3D::update(float t) {
    (void)t;
    if (mRange <= 0) {
        return;
    }
    deformTiles([&](uint32_t, uint32_t, gnQuad3& q) { shakeQuad(q, mRange, mShakeZ); });
}

void GNShakyTiles3D::shakeQuad(gnQuad3& quad, int range, bool withZ) {
    // The corners are moved independently, so a tile is distorted and not just shifted.
    gnVertex3F* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (gnVertex3F* corner : corners) {
        corner->x += randomOffset(range);
    }
    // Separate loops fix the order of the random draws: four for x, four for y, then four for z.
    // Merging them would give the same random sequence a different picture.
    for (gnVertex3F* corner : corners) {
        corner->y += randomOffset(range);
    }
    if (withZ) {
        for (gnVertex3F* corner : corners) {
            corner->z += randomOffset(range);
        }
    }
}

} // namespace gannet
