/*
 * Grows exponentially to the middle and levels off exponentially after it, feeding the inner
 * action. The two halves mirror each other, so the reverse uses the same curve.
 */
#include "gannet/actions/GNEaseExponentialInOut.h"

#include <cmath>

namespace gannet {

GNEaseExponentialInOut::GNEaseExponentialInOut() = default;

GNEaseExponentialInOut::~GNEaseExponentialInOut() = default;

GNEaseExponentialInOut* GNEaseExponentialInOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseExponentialInOut>(
        [&](GNEaseExponentialInOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseExponentialInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseExponentialInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseExponentialInOut::update(float t) {
    if (!mInner) {
        return;
    }
    // Doubling the time puts the switch at 1, where both branches give 0.5. t = 0.25 gives
    // 0.015625 and t = 0.75 gives 0.984375. Neither end has a special case, so the inner action
    // gets about 0.0005 first and 0.9995 last.
    t *= 2.0f;
    if (t < 1.0f) {
        mInner->update(0.5f * std::exp2(10.0f * (t - 1.0f)));
    } else {
        mInner->update(0.5f * (2.0f - std::exp2(-10.0f * (t - 1.0f))));
    }
}

GNEaseExponentialInOut* GNEaseExponentialInOut::reverse() {
    return GNEaseExponentialInOut::create(reverseOfInner());
}

} // namespace gannet
