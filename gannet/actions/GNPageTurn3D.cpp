/*
 * Rolls the grid onto a cone whose apex lies on the y axis at a negative y. update derives the
 * cone's angle and apex from t, then gives each vertex a new place from its distance to the apex
 * and its angle round the cone.
 */
#include "gannet/actions/GNPageTurn3D.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNPageTurn3D::GNPageTurn3D() = default;

GNPageTurn3D::~GNPageTurn3D() = default;

GNPageTurn3D* GNPageTurn3D::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNPageTurn3D>(
        [&](GNPageTurn3D* action) { return action->initWithDuration(duration, gridSize); });
}

GNObject* GNPageTurn3D::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNPageTurn3D>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize);
    return copy;
}

void GNPageTurn3D::update(float t) {
    // Falls from a right angle at t = 0 to 0 at t = 1, fastest at the beginning: at t = 0.25 it is
    // already halved.
    const float theta = kGNEaseHalfPi - std::sqrt(t) * kGNEaseHalfPi;
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);
    // The apex rests at -100 until t = 0.25, then drops ever faster: -225 at t = 0.75 and -381.25
    // at t = 1.
    const float late = std::fmax(t - 0.25f, 0.0f);
    const float apex = -500.0f * late * late - 100.0f;
    deformVertices([&](uint32_t, uint32_t, gnVertex3F& v) {
        const float radius = std::sqrt(v.x * v.x + (v.y - apex) * (v.y - apex));
        if (sinTheta == 0.0f) {
            // The cone has closed (t = 1): every point lies on the axis; the formula below would divide by 0.
            v = gnVertex3F{0.0f, radius + apex, 0.5f};
            return;
        }
        const float r = radius * sinTheta;
        // At t = 0 sinTheta is 1 and the formulas give back x and y for a vertex above the apex,
        // so the page starts flat.
        const float beta = std::asin(v.x / radius) / sinTheta;
        const float cosBeta = std::cos(beta);
        // Past half a turn round the cone, x is held at 0.
        const float x =
            static_cast<double>(beta) <= static_cast<double>(kGNEasePi) ? r * std::sin(beta) : 0.0f;
        const float y = radius + apex - sinTheta * (r * (1.0f - cosBeta));
        // Scaled down and never below 0.5, so the turned page stays above the one under it.
        const float z = std::fmax(cosTheta * (r * (1.0f - cosBeta)) / 7.0f, 0.5f);
        v = gnVertex3F{x, y, z};
    });
}

} // namespace gannet
