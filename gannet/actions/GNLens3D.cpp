/*
 * Raises or lowers the grid vertices within a radius of a point along z. The shape does not depend
 * on time, so update works only while mDirty is set and clears it afterwards; init and a real
 * change of position set it.
 */
#include "gannet/actions/GNLens3D.h"

#include "gannet/base/GNPointExtension.h"

#include <cmath>

namespace gannet {

GNLens3D::GNLens3D() = default;

GNLens3D::~GNLens3D() = default;

GNLens3D* GNLens3D::create(float duration, const GNSize& gridSize, const GNPoint& position, float radius) {
    return gnCreateAutoreleased<GNLens3D>(
        [&](GNLens3D* action) { return action->initWithDuration(duration, gridSize, position, radius); });
}

bool GNLens3D::initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                                float radius) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mPosition = position;
    mRadius = radius;
    mLensEffect = 0.7f;
    mConcave = false;
    mDirty = true;
    return true;
}

GNObject* GNLens3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNLens3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mPosition, mRadius);
    return copy;
}

void GNLens3D::update(float t) {
    (void)t;
    if (!mDirty) {
        return;
    }
    const float sign = mConcave ? -1.0f : 1.0f;
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        const GNPoint delta = mPosition - GNPoint(v.x, v.y);
        const float r = gnpLength(delta);
        // A vertex exactly on the position has a delta of zero length, with no direction to
        // normalize, and is left out.
        if (r < mRadius && r > 0.0f) {
            float q = (mRadius - r) / mRadius;
            // The logarithm below must not get 0.
            if (q == 0.0f) {
                q = 0.001f;
            }
            // This is q to the power of mLensEffect, scaled by the radius. With radius 100, r = 50
            // and effect 0.7, q is 0.5, reach about 61.6 and the change in z about 43.1.
            const float reach = std::exp(std::log(q) * mLensEffect) * mRadius;
            v.z += sign * gnpLength(gnpNormalize(delta) * reach) * mLensEffect;
        }
    });
    mDirty = false;
}

void GNLens3D::setPosition(const GNPoint& position) {
    if (!position.equals(mPosition)) {
        mPosition = position;
        mDirty = true;
    }
}

} // namespace gannet
