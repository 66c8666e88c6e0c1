/*
 * Joins two half-size bounce curves, the first mirrored and the second plain, and drives the inner
 * action with the result. The whole is symmetric about its middle, so the reverse keeps the same
 * class.
 */
#include "gannet/actions/GNEaseBounceInOut.h"

namespace gannet {

GNEaseBounceInOut::GNEaseBounceInOut() = default;

GNEaseBounceInOut::~GNEaseBounceInOut() = default;

GNEaseBounceInOut* GNEaseBounceInOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBounceInOut>(
        [&](GNEaseBounceInOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBounceInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBounceInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBounceInOut::update(float t) {
    if (!mInner) {
        return;
    }
    // Each half stretches its part of the time to 0..1 and shrinks the result to half height. t =
    // 0.25 gives 0.1171875 and t = 0.75 gives 0.8828125; both formulas meet at 0.5.
    if (t < 0.5f) {
        t *= 2.0f;
        mInner->update((1.0f - bounceTime(1.0f - t)) * 0.5f);
    } else {
        mInner->update(bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f);
    }
}

GNEaseBounceInOut* GNEaseBounceInOut::reverse() {
    return GNEaseBounceInOut::create(reverseOfInner());
}

} // namespace gannet
