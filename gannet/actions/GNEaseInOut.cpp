/*
 * Applies a power curve to each half of the run, the second half being the first turned around,
 * and drives the inner action with it.
 */
#include "gannet/actions/GNEaseInOut.h"

#include <cmath>

namespace gannet {

GNEaseInOut::GNEaseInOut() = default;

GNEaseInOut::~GNEaseInOut() = default;

GNEaseInOut* GNEaseInOut::create(GNActionInterval* action, float rate) {
    return gnCreateAutoreleased<GNEaseInOut>(
        [&](GNEaseInOut* ease) { return ease->initWithAction(action, rate); });
}

GNObject* GNEaseInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mRate);
    }
    return copy;
}

void GNEaseInOut::update(float t) {
    if (!mInner) {
        return;
    }
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875. Both branches give 0.5 at the
    // middle.
    t *= 2.0f;
    if (t < 1.0f) {
        mInner->update(0.5f * std::pow(t, mRate));
    } else {
        mInner->update(1.0f - 0.5f * std::pow(2.0f - t, mRate));
    }
}

// The curve is symmetric, so the rate is kept and not inverted.
GNEaseInOut* GNEaseInOut::reverse() {
    return GNEaseInOut::create(reverseOfInner(), mRate);
}

} // namespace gannet
