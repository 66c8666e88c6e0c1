/*
 * Bends an inner action's progress with two mirrored half curves, one for each half of the time.
 */
#include "gannet/actions/GNEaseBackInOut.h"

namespace gannet {

GNEaseBackInOut::GNEaseBackInOut() = default;

GNEaseBackInOut::~GNEaseBackInOut() = default;

GNEaseBackInOut* GNEaseBackInOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBackInOut>(
        [&](GNEaseBackInOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBackInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBackInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBackInOut::update(float t) {
    if (!mInner) {
        return;
    }
    const float overshoot = 1.70158f * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) {
        // The first half dips below 0: t = 0.25 is doubled to 0.5 and gives about -0.1.
        mInner->update((t * t * ((overshoot + 1.0f) * t - overshoot)) / 2.0f);
    } else {
        t -= 2.0f;
        // The second half mirrors it: t = 0.75 becomes -0.5 and gives about 1.1. Both formulas
        // yield 0.5 at the middle, so there is no jump.
        mInner->update((t * t * ((overshoot + 1.0f) * t + overshoot)) / 2.0f + 1.0f);
    }
}

GNEaseBackInOut* GNEaseBackInOut::reverse() {
    // The curve is symmetric, so the same ease fits the reversed inner action.
    return GNEaseBackInOut::create(reverseOfInner());
}

} // namespace gannet
