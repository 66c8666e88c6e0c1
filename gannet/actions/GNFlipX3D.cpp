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
    copy->initWithSize(mGridSize, mDuration);
    return copy;
}

void GNFlipX3D::flipCorners(const GNPoint corners[4], float along, float depth, bool alongX) {
    for (int k = 0; k < 4; ++k) {
        gnVertex3F v = originalVertex(corners[k]);
        float& coordinate = alongX ? v.x : v.y;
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
    const float angle = kGNEasePi * t;
    const float mz = std::sin(angle);
    const float mx = std::cos(angle / 2.0f);
    const float x0 = originalVertex(GNPoint(1, 1)).x;
    const float x1 = originalVertex(GNPoint(0, 0)).x;
    // A mirrored grid (after a first flip) turns back the other way.
    const bool normal = x0 > x1;
    const float x = normal ? x0 : x1;
    const GNPoint normalCorners[4] = {GNPoint(0, 0), GNPoint(0, 1), GNPoint(1, 0), GNPoint(1, 1)};
    const GNPoint mirroredCorners[4] = {GNPoint(1, 0), GNPoint(1, 1), GNPoint(0, 0), GNPoint(0, 1)};
    flipCorners(normal ? normalCorners : mirroredCorners, x - x * mx, std::fabs(std::floor(x * mz / 4.0f)),
                true);
}

} // namespace gannet
