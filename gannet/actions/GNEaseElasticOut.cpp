/*
 * Drives the inner action past its end early and lets a decaying sine wave pull it back. This
 * curve is the elastic-in curve turned around in time and value, which is why each is the other's
 * reverse with an unchanged period.
 */
#include "gannet/actions/GNEaseElasticOut.h"

#include "gannet/actions/GNEaseElasticIn.h"
#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNEaseElasticOut::GNEaseElasticOut() = default;

GNEaseElasticOut::~GNEaseElasticOut() = default;

GNEaseElasticOut* GNEaseElasticOut::create(GNActionInterval* action) {
    return create(action, kGNEaseElasticDefaultPeriod);
}

GNEaseElasticOut* GNEaseElasticOut::create(GNActionInterval* action, float period) {
    return gnCreateAutoreleased<GNEaseElasticOut>(
        [&](GNEaseElasticOut* ease) { return ease->initWithAction(action, period); });
}

GNObject* GNEaseElasticOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseElasticOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mPeriod);
    }
    return copy;
}

void GNEaseElasticOut::update(float t) {
    if (!mInner) {
        return;
    }
    // The ends skip the formula so that the action finishes exactly on 1; for the period 0.3 it
    // would stop at about 1.0005. With that period, t = 0.1 already gives 1.25.
    if (t != 0.0f && t != 1.0f) {
        // The curve divides by the period.
        if (mPeriod == 0.0f) {
            mPeriod = kGNEaseElasticDefaultPeriod;
        }
        // A quarter period of shift makes the sine start at -1, so the curve starts from 0.
        const float s = mPeriod / 4.0f;
        t = std::exp2(-10.0f * t) * std::sin((t - s) * kGNEasePi * 2.0f / mPeriod) + 1.0f;
    }
    mInner->update(t);
}

GNEaseElastic* GNEaseElasticOut::reverse() {
    return GNEaseElasticIn::create(reverseOfInner(), mPeriod);
}

} // namespace gannet
