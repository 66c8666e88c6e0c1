/*
 * Drives the inner action along a power of two that doubles with each tenth of the run, so most of
 * the movement comes late. Reversing switches to the exponential-out curve.
 */
#include "gannet/actions/GNEaseExponentialIn.h"

#include "gannet/actions/GNEaseExponentialOut.h"

#include <cmath>

namespace gannet {

GNEaseExponentialIn::GNEaseExponentialIn() = default;

GNEaseExponentialIn::~GNEaseExponentialIn() = default;

GNEaseExponentialIn* GNEaseExponentialIn::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseExponentialIn>(
        [&](GNEaseExponentialIn* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseExponentialIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseExponentialIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseExponentialIn::update(float t) {
    if (!mInner) {
        return;
    }
    // Zero is handled apart because 2^-10 - 0.001 is slightly negative. The same 0.001 is taken
    // off elsewhere: t = 0.5 gives 0.03125 - 0.001 = 0.03025.
    mInner->update(t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f);
}

GNActionEase* GNEaseExponentialIn::reverse() {
    return GNEaseExponentialOut::create(reverseOfInner());
}

} // namespace gannet
