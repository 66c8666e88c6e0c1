/*
 * Carries the period for the elastic curves from creation through copying, leaving the curve
 * itself and a usable reverse to the derived classes.
 */
#include "gannet/actions/GNEaseElastic.h"

#include "gannet/base/GNAssert.h"

namespace gannet {

GNEaseElastic::GNEaseElastic() = default;

GNEaseElastic::~GNEaseElastic() = default;

GNEaseElastic* GNEaseElastic::create(GNActionInterval* action) {
    return create(action, kGNEaseElasticDefaultPeriod);
}

GNEaseElastic* GNEaseElastic::create(GNActionInterval* action, float period) {
    return gnCreateAutoreleased<GNEaseElastic>(
        [&](GNEaseElastic* ease) { return ease->initWithAction(action, period); });
}

// The period is stored only once the base has accepted the action, so a failed init leaves the old
// one. Zero is accepted here; the derived curves replace it in update.
bool GNEaseElastic::initWithAction(GNActionInterval* action, float period) {
    if (!GNActionEase::initWithAction(action)) {
        return false;
    }
    mPeriod = period;
    return true;
}

GNObject* GNEaseElastic::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseElastic>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        // The two-argument init is needed to carry the period over to the copy.
        copy->initWithAction(gnAutoreleasedCopy(mInner), mPeriod);
    }
    return copy;
}

GNEaseElastic* GNEaseElastic::reverse() {
    GNAssert(false, "Override me");
    return nullptr;
}

} // namespace gannet
