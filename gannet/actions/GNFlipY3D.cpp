/*
 * Reuses the geometry of GNFlipX3D::flip along y instead of x, so only the order of the corners is
 * decided here; the 1 x 1 grid size comes from the inherited initWithDuration.
 */
#include "gannet/actions/GNFlipY3D.h"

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
    // Corners a and c take the turned place, b and d move back.
    const GNPoint normalCorners[4] = {GNPoint(0, 0), GNPoint(1, 0), GNPoint(0, 1), GNPoint(1, 1)};
    // On a grid that is already upside down the corners with y index 1 lie lowest, so they must
    // come first.
    const GNPoint mirroredCorners[4] = {GNPoint(0, 1), GNPoint(1, 1), GNPoint(0, 0), GNPoint(1, 0)};
    flip(t, false, normalCorners, mirroredCorners);
}

} // namespace gannet
