/*
 * Halves the distance left to the end with each tenth of the run, so the inner action moves fast
 * at first and then creeps. Reversing switches to the exponential-in curve.
 */
#include "gannet/actions/GNEaseExponentialOut.h"

#include "gannet/actions/GNEaseExponentialIn.h"

#include <cmath>

namespace gannet {

GNEaseExponentialOut::GNEaseExponentialOut() = default;

GNEaseExponentialOut::~GNEaseExponentialOut() = default;

GNEaseExponentialOut* GNEaseExponentialOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseExponentialOut>(
        [&](GNEaseExponentialOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseExponentialOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseExponentialOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseExponentialOut::update(float t) {
    if (!mInner) {
        return;
    }
    // The end is handled apart because the formula would stop at 1 - 2^-10, about 0.999. At t = 0
    // it gives exactly 0, and at t = 0.1 already 0.5.
    mInner->update(t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t));
}

GNActionEase* GNEaseExponentialOut::reverse() {
    return GNEaseExponentialIn::create(reverseOfInner());
}

} // namespace gannet
