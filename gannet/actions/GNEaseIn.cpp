/*
 * Raises the time to a power before handing it to the inner action; a rate above 1 delays the
 * movement, one below 1 hastens it.
 */
#include "gannet/actions/GNEaseIn.h"

#include <cmath>

namespace gannet {

GNEaseIn::GNEaseIn() = default;

GNEaseIn::~GNEaseIn() = default;

GNEaseIn* GNEaseIn::create(GNActionInterval* action, float rate) {
    return gnCreateAutoreleased<GNEaseIn>([&](GNEaseIn* ease) { return ease->initWithAction(action, rate); });
}

GNObject* GNEaseIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mRate);
    }
    return copy;
}

void GNEaseIn::update(float t) {
    if (!mInner) {
        return;
    }
    mInner->update(std::pow(t, mRate));
}

// The reciprocal rate undoes the exponent, so reversing turns 4 into 0.25 and back again. The rate
// must not be 0 here.
GNEaseIn* GNEaseIn::reverse() {
    return GNEaseIn::create(reverseOfInner(), 1.0f / mRate);
}

} // namespace gannet
