/*
 * Bends the time into a sine wave whose swings double in size with each tenth of the run, then
 * passes it to the inner action. The result leaves the range 0..1, so the inner action must cope
 * with negative times.
 */
#include "gannet/actions/GNEaseElasticIn.h"

#include "gannet/actions/GNEaseElasticOut.h"
#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNEaseElasticIn::GNEaseElasticIn() = default;

GNEaseElasticIn::~GNEaseElasticIn() = default;

GNEaseElasticIn* GNEaseElasticIn::create(GNActionInterval* action) {
    return create(action, kGNEaseElasticDefaultPeriod);
}

GNEaseElasticIn* GNEaseElasticIn::create(GNActionInterval* action, float period) {
    return gnCreateAutoreleased<GNEaseElasticIn>(
        [&](GNEaseElasticIn* ease) { return ease->initWithAction(action, period); });
}

GNObject* GNEaseElasticIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseElasticIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mPeriod);
    }
    return copy;
}

void GNEaseElasticIn::update(float t) {
    if (!mInner) {
        return;
    }
    // The ends skip the formula, which for the period 0.3 would give about -0.0005 at t = 0. With
    // that period, t = 0.9 gives -0.25.
    if (t != 0.0f && t != 1.0f) {
        // The curve divides by the period.
        if (mPeriod == 0.0f) {
            // The replacement is kept, so getPeriod, copies and the reverse see it from then on.
            mPeriod = kGNEaseElasticDefaultPeriod;
        }
        const float s = mPeriod / 4.0f;
        t -= 1.0f;
        t = -std::exp2(10.0f * t) * std::sin((t - s) * kGNEasePi * 2.0f / mPeriod);
    }
    mInner->update(t);
}

GNEaseElastic* GNEaseElasticIn::reverse() {
    return GNEaseElasticOut::create(reverseOfInner(), mPeriod);
}

} // namespace gannet
