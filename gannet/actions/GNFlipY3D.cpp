#include "gannet/actions/GNFlipY3D.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNFlipY3D::GNFlipY3D() = default;

GNFlipY3D::~GNFlipY3D() = default;

GNFlipY3D* GNFlipY3D::create(float duration) {
    return gnCreateAutoreleased<GNFlipY3D>(
        [&](GNFlipY3D* action) { return action->initWithDuration(duration); });
}

GNObject* GNFlipY3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFlipY3D>(zone, temporaryZone);
    GNFlipX3D::copyWithZone(zone);
    return copy;
}

void GNFlipY3D::update(float t) {
    const float angle = kGNEasePi * t;
    const float mz = std::sin(angle);
    const float my = std::cos(angle / 2.0f);
    const float y0 = originalVertex(GNPoint(1, 1)).y;
    const float y1 = originalVertex(GNPoint(0, 0)).y;
    const bool normal = y0 > y1;
    const float y = normal ? y0 : y1;
    // Corners a and c take the first place, b and d the second.
    const GNPoint normalCorners[4] = {GNPoint(0, 0), GNPoint(1, 0), GNPoint(0, 1), GNPoint(1, 1)};
    const GNPoint mirroredCorners[4] = {GNPoint(0, 1), GNPoint(1, 1), GNPoint(0, 0), GNPoint(1, 0)};
    flipCorners(normal ? normalCorners : mirroredCorners, y - y * my, std::fabs(std::floor(y * mz / 4.0f)),
                false);
}

} // namespace gannet
