/*
 * Swings the four corners of a 1 x 1 grid half a turn, so that opposite edges end up in each
 * other's place. The update passes its corner order to flip, which does the geometry for either
 * axis and so serves GNFlipY3D as well. Positions are computed from the original vertices on each
 * update, so they depend on t alone and not on earlier steps.
 */
#include "gannet/actions/GNFlipX3D.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/base/GNAssert.h"

#include <cmath>

namespace gannet {

GNFlipX3D::GNFlipX3D() = default;

GNFlipX3D::~GNFlipX3D() = default;

GNFlipX3D* GNFlipX3D::create(float duration) {
    return gnCreateAutoreleased<GNFlipX3D>(
        [&](GNFlipX3D* action) { return action->initWithDuration(duration); });
}

bool GNFlipX3D::initWithDuration(float duration) {
    return GNGrid3DAction::initWithDuration(duration, GNSize(1.0f, 1.0f));
}

bool GNFlipX3D::initWithSize(const GNSize& gridSize, float duration) {
    if (gridSize.width != 1.0f || gridSize.height != 1.0f) {
        GNAssert(false, "Grid size must be (1,1)");
        return false;
    }
    return GNGrid3DAction::initWithDuration(duration, gridSize);
}

GNObject* GNFlipX3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFlipX3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    // Goes through the size check again, so the grid size must be (1, 1) here too.
    copy->initWithSize(mGridSize, mDuration);
    return copy;
}

void GNFlipX3D::flip(float t, bool alongX, const GNPoint normalCorners[4], const GNPoint mirroredCorners[4]) {
    const float angle = kGNEasePi * t;
    // Depth rises from 0 to its peak at t = 0.5 and falls back, while turnRate runs from 1 down to
    // 0 and carries the edges across.
    const float depthRate = std::sin(angle);
    const float turnRate = std::cos(angle / 2.0f);
    const gnVertex3F far = originalVertex(GNPoint(1, 1));
    const gnVertex3F near = originalVertex(GNPoint(0, 0));
    const float first = alongX ? far.x : far.y;
    const float second = alongX ? near.x : near.y;
    // A mirrored grid (after a first flip) turns back the other way.
    const bool normal = first > second;
    const float extent = normal ? first : second;
    // With an extent of 480, t = 0.5 gives along = 480 - 480 * 0.707, about 141, and depth = 480 /
    // 4 = 120. At t = 1 along reaches 480, so the two edges have changed places.
    const float along = extent - extent * turnRate;
    const float depth = std::fabs(std::floor(extent * depthRate / 4.0f));
    const GNPoint* corners = normal ? normalCorners : mirroredCorners;
    for (int k = 0; k < 4; ++k) {
        gnVertex3F v = originalVertex(corners[k]);
        float& coordinate = alongX ? v.x : v.y;
        // The first two corners are the edge at the low end, taken to lie at 0, so along is its
        // new place outright; the other two start at the extent and move down by the same amount.
        if (k < 2) {
            coordinate = along;
            v.z += depth;
        } else {
            coordinate -= along;
            v.z -= depth;
        }
        setVertex(corners[k], v);
    }
}

void GNFlipX3D::update(float t) {
    const GNPoint normalCorners[4] = {GNPoint(0, 0), GNPoint(0, 1), GNPoint(1, 0), GNPoint(1, 1)};
    const GNPoint mirroredCorners[4] = {GNPoint(1, 0), GNPoint(1, 1), GNPoint(0, 0), GNPoint(0, 1)};
    flip(t, true, normalCorners, mirroredCorners);
}

} // namespace gannet
