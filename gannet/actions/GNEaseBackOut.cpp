/*
 * Bends an inner action's progress so that it runs past the end and then settles back.
 */
#include "gannet/actions/GNEaseBackOut.h"

#include "gannet/actions/GNEaseBackIn.h"

namespace gannet {

GNEaseBackOut::GNEaseBackOut() = default;

GNEaseBackOut::~GNEaseBackOut() = default;

GNEaseBackOut* GNEaseBackOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBackOut>(
        [&](GNEaseBackOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBackOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBackOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBackOut::update(float t) {
    if (!mInner) {
        return;
    }
    const float overshoot = 1.70158f;
    // Shifts t to the range -1 to 0, measured from the end, so the curve lands on exactly 1.
    t -= 1.0f;
    // An original t of 0.5 gives about 1.088, so the inner action must accept progress above 1.
    mInner->update(t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f);
}

GNActionEase* GNEaseBackOut::reverse() {
    // Played backwards, the overshoot at the end becomes a pull back at the start.
    return GNEaseBackIn::create(reverseOfInner());
}

} // namespace gannet
