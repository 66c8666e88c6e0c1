/*
 * Bends the progress given to an inner action so that it first runs backwards.
 */
#include "gannet/actions/GNEaseBackIn.h"

#include "gannet/actions/GNEaseBackOut.h"

namespace gannet {

GNEaseBackIn::GNEaseBackIn() = default;

GNEaseBackIn::~GNEaseBackIn() = default;

GNEaseBackIn* GNEaseBackIn::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBackIn>(
        [&](GNEaseBackIn* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBackIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBackIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        // The inner action is copied too, so the two eases do not drive the same one.
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBackIn::update(float t) {
    if (!mInner) {
        return;
    }
    const float overshoot = 1.70158f;
    // Below 0 until t is about 0.63, then rising to 1: t = 0.5 gives about -0.088. The inner
    // action must accept negative progress.
    mInner->update(t * t * ((overshoot + 1.0f) * t - overshoot));
}

GNActionEase* GNEaseBackIn::reverse() {
    return GNEaseBackOut::create(reverseOfInner());
}

} // namespace gannet
