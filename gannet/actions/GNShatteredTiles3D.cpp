/*
 * Displaces the corners of the tiles once and then leaves them alone. The first update applies
 * GNShakyTiles3D::shakeQuad to the tiles and sets mOnce, which turns later updates into no-ops.
 */
#include "gannet/actions/GNShatteredTiles3D.h"

#include "gannet/actions/GNShakyTiles3D.h"

namespace gannet {

GNShatteredTiles3D::GNShatteredTiles3D() = default;

GNShatteredTiles3D::~GNShatteredTiles3D() = default;

GNShatteredTiles3D* GNShatteredTiles3D::create(float duration, const GNSize& gridSize, int range,
                                               bool shatterZ) {
    return gnCreateAutoreleased<GNShatteredTiles3D>([&](GNShatteredTiles3D* action) {
        return action->initWithDuration(duration, gridSize, range, shatterZ);
    });
}

bool GNShatteredTiles3D::initWithDuration(float duration, const GNSize& gridSize, int range, bool shatterZ) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mRange = range;
    mShatterZ = shatterZ;
    // Initialising again allows one more shatter. A copy passes through here too, so it starts
    // unshattered even when its source has already run.
    mOnce = false;
    return true;
}

GNObject* GNShatteredTiles3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNShatteredTiles3D>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mRange, mShatterZ);
    return copy;
}

void GNShatteredTiles3D::update(float t) {
    (void)t;
    if (mOnce) {
        return;
    }
    if (mRange > 0) {
        deformTiles([&](uint32_t, uint32_t, gnQuad3& q) { GNShakyTiles3D::shakeQuad(q, mRange, mShatterZ); });
    }
    // Set outside the range test, so a range of 0 or less also counts as handled.
    mOnce = true;
}

} // namespace gannet
