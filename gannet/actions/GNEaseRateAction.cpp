/*
 * Keeps the exponent for the rate-based curves and carries it through creation, copying and
 * reversing; the derived classes apply it to the time.
 */
#include "gannet/actions/GNEaseRateAction.h"

namespace gannet {

GNEaseRateAction::GNEaseRateAction() = default;

GNEaseRateAction::~GNEaseRateAction() = default;

GNEaseRateAction* GNEaseRateAction::create(GNActionInterval* action, float rate) {
    return gnCreateAutoreleased<GNEaseRateAction>(
        [&](GNEaseRateAction* ease) { return ease->initWithAction(action, rate); });
}

// A failed base init leaves mRate as it was. The rate is not checked, so a 0 passes here and only
// matters where a curve or a reverse divides by it.
bool GNEaseRateAction::initWithAction(GNActionInterval* action, float rate) {
    if (!GNActionEase::initWithAction(action)) {
        return false;
    }
    mRate = rate;
    return true;
}

GNObject* GNEaseRateAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseRateAction>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner), mRate);
    }
    return copy;
}

GNEaseRateAction* GNEaseRateAction::reverse() {
    return create(reverseOfInner(), 1.0f / mRate);
}

} // namespace gannet
