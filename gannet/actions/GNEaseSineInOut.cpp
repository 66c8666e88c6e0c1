/*
 * Starts and ends the inner action gently by following a cosine from its peak to its trough. The
 * curve is symmetric about the middle, so the reverse stays in the same class.
 */
#include "gannet/actions/GNEaseSineInOut.h"

#include "gannet/actions/GNEaseMath.h"

#include <cmath>

namespace gannet {

GNEaseSineInOut::GNEaseSineInOut() = default;

GNEaseSineInOut::~GNEaseSineInOut() = default;

GNEaseSineInOut* GNEaseSineInOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseSineInOut>(
        [&](GNEaseSineInOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseSineInOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseSineInOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseSineInOut::update(float t) {
    if (!mInner) {
        return;
    }
    // The cosine runs from 1 to -1; the shift and the factor -0.5 turn that into 0 to 1. t = 0.25
    // gives about 0.146 and t = 0.5 gives 0.5.
    mInner->update(-0.5f * (std::cos(kGNEasePi * t) - 1.0f));
}

GNEaseSineInOut* GNEaseSineInOut::reverse() {
    return GNEaseSineInOut::create(reverseOfInner());
}

} // namespace gannet
