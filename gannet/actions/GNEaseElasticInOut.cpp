/*
 * Plays a growing elastic swing up to the middle and a shrinking one after it, and passes the
 * result to the inner action. The values can fall below 0 in the first half and rise above 1 in
 * the second.
 */
#include "gannet/actions/GNEaseElasticInOut.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNEaseElasticInOut::GNEaseElasticInOut() = default;

GNEaseElasticInOut::~GNEaseElasticInOut() = default;

GNEaseElasticInOut* GNEaseElasticInOut::create(GNActionInterval* action) {
    return create(action, kGNEaseElasticDefaultPeriod);
}

GNEaseElasticInOut* GNEaseElasticInOut::create(GNActionInterval* action, float period) {
    return gnCreateAutoreleased<GNEaseElasticInOut>(
        [&](GNEaseElasticInOut* ease) { return ease->initWithAction(action, period); });
}

GNObject* GNEaseElasticInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseElasticInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mPeriod);
    }
    return copy;
}

void GNEaseElasticInOut::update(float t) {
    if (!mInner) {
        return;
    }
    if (t != 0.0f && t != 1.0f) {
        if (mPeriod == 0.0f) {
            // A zero period becomes 0.45 here, not the 0.3 that create uses by default, and it
            // stays stored.
            mPeriod = kGNEaseElasticDefaultPeriod * 1.5f;
        }
        const float s = mPeriod / 4.0f;
        // Time now runs from -1 to 1, so a period of 0.3 spans only 0.15 of the action. Both
        // branches meet at 0.5 when t is 0. With that period, an incoming t of 0.55 becomes 0.1
        // and gives 1.125.
        t = t * 2.0f - 1.0f;
        if (t < 0.0f) {
            t = -0.5f * std::exp2(10.0f * t) * std::sin((t - s) * kGNEasePi * 2.0f / mPeriod);
        } else {
            t = 0.5f * std::exp2(-10.0f * t) * std::sin((t - s) * kGNEasePi * 2.0f / mPeriod) + 1.0f;
        }
    }
    mInner->update(t);
}

GNEaseElasticInOut* GNEaseElasticInOut::reverse() {
    return GNEaseElasticInOut::create(reverseOfInner(), mPeriod);
}

} // namespace gannet
