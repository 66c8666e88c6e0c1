/*
 * Jitters the vertices of a 3D grid with new random offsets on each update, whatever the time
 * value is. The range and the z switch are set once by initWithDuration, which copyWithZone also
 * uses to configure the copy.
 */
#include "gannet/actions/GNShaky3D.h"

namespace gannet {

GNShaky3D::GNShaky3D() = default;

GNShaky3D::~GNShaky3D() = default;

GNShaky3D* GNShaky3D::create(float duration, const GNSize& gridSize, int range, bool shakeZ) {
    return gnCreateAutoreleased<GNShaky3D>(
        [&](GNShaky3D* action) { return action->initWithDuration(duration, gridSize, range, shakeZ); });
}

bool GNShaky3D::initWithDuration(float duration, const GNSize& gridSize, int range, bool shakeZ) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mRange = range;
    mShakeZ = shakeZ;
    return true;
}

GNObject* GNShaky3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNShaky3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mRange, mShakeZ);
    return copy;
}

void GNShaky3D::update(float t) {
    (void)t;
    if (mRange <= 0) {
        return;
    }
    // Each axis gets its own draw, so a vertex moves in a random direction; without mShakeZ its z
    // is untouched and randomOffset is called twice, not three times.
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        v.x += randomOffset(mRange);
        v.y += randomOffset(mRange);
        if (mShakeZ) {
            v.z += randomOffset(mRange);
        }
    });
}

} // namespace gannet
