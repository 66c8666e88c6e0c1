/*
 * Holds the curve shared by the bounce eases: the derived classes feed their time through
 * bounceTime and hand the result to the inner action, while copying and reversing rebuild the
 * wrapper around a copied or reversed inner action.
 */
#include "gannet/actions/GNEaseBounce.h"

namespace gannet {

GNEaseBounce::GNEaseBounce() = default;

GNEaseBounce::~GNEaseBounce() = default;

GNEaseBounce* GNEaseBounce::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBounce>(
        [&](GNEaseBounce* ease) { return ease->initWithAction(action); });
}

// Each later arc is shifted to its own middle and raised so that neighbouring arcs meet at 1. For
// t = 0.5 the second arc applies: t becomes about -0.0455 and the result is 0.765625.
float GNEaseBounce::bounceTime(float t) {
    // The thresholds are compared in double precision, the arcs computed in single.
    if (t < 1 / 2.75) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

GNObject* GNEaseBounce::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBounce>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

GNEaseBounce* GNEaseBounce::reverse() {
    return create(reverseOfInner());
}

} // namespace gannet
