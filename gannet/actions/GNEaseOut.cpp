/*
 * Takes a root of the time before handing it to the inner action, so a rate above 1 puts most of
 * the movement early.
 */
#include "gannet/actions/GNEaseOut.h"

#include <cmath>

namespace gannet {

GNEaseOut::GNEaseOut() = default;

GNEaseOut::~GNEaseOut() = default;

GNEaseOut* GNEaseOut::create(GNActionInterval* action, float rate) {
    return gnCreateAutoreleased<GNEaseOut>(
        [&](GNEaseOut* ease) { return ease->initWithAction(action, rate); });
}

GNObject* GNEaseOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mRate);
    }
    return copy;
}

void GNEaseOut::update(float t) {
    if (!mInner) {
        return;
    }
    // With rate 2, t = 0.25 gives 0.5. A rate of 0 makes the exponent infinite, which holds the
    // inner action at 0 until t reaches 1.
    mInner->update(std::pow(t, 1.0f / mRate));
}

GNEaseOut* GNEaseOut::reverse() {
    return GNEaseOut::create(reverseOfInner(), 1.0f / mRate);
}

} // namespace gannet
