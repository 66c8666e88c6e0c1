/*
 * Rotates each grid vertex in the x-y plane around a settable position, by an angle that swings
 * with time. Two centres are involved: the angle grows with the distance from the middle of the
 * grid, counted in cells, while the rotation itself is around mPosition, in vertex coordinates.
 */
#include "gannet/actions/GNTwirl.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/base/GNPointExtension.h"

#include <cmath>

namespace gannet {

GNTwirl::GNTwirl() = default;

GNTwirl::~GNTwirl() = default;

GNTwirl* GNTwirl::create(float duration, const GNSize& gridSize, const GNPoint& position, uint32_t twirls,
                         float amplitude) {
    return gnCreateAutoreleased<GNTwirl>([&](GNTwirl* action) {
        return action->initWithDuration(duration, gridSize, position, twirls, amplitude);
    });
}

bool GNTwirl::initWithDuration(float duration, const GNSize& gridSize, const GNPoint& position,
                               uint32_t twirls, float amplitude) {
    if (!GNGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mPosition = position;
    mTwirls = twirls;
    mAmplitude = amplitude;
    mAmplitudeRate = 1.0f;
    return true;
}

GNObject* GNTwirl::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTwirl>(zone, temporaryZone);
    GNGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mPosition, mTwirls, mAmplitude);
    return copy;
}

void GNTwirl::update(float t) {
    const GNPoint centre = mPosition;
    const float amount = 0.1f * strength();
    // Adding a quarter turn makes the cosine equal to minus the sine of the phase, so a phase of 0
    // gives no rotation.
    const float turn = std::cos(kGNEaseHalfPi + wavePhase(t, mTwirls));
    deformVertices([&](uint32_t i, uint32_t j, gnVertex3F& v) {
        const GNPoint fromMiddle(static_cast<float>(i) - mGridSize.width / 2.0f,
                                 static_cast<float>(j) - mGridSize.height / 2.0f);
        // In a 10 by 10 grid, vertex (8, 9) lies (3, 4) from the middle, a length of 5. With turn
        // 1 and amount 0.2 its angle is 1 radian.
        const float angle = gnpLength(fromMiddle) * turn * amount;
        // Both offsets are taken before v.x is overwritten; otherwise the new y would be computed
        // from the already rotated x.
        const float dx = v.x - centre.x;
        const float dy = v.y - centre.y;
        v.x = centre.x + std::sin(angle) * dy + std::cos(angle) * dx;
        v.y = centre.y + std::cos(angle) * dy - std::sin(angle) * dx;
    });
}

} // namespace gannet
