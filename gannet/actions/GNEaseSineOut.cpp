/*
 * Starts the inner action at full speed and slows it to rest along a sine. Reversing switches to
 * the sine-in curve, its mirror image, around the reversed inner action.
 */
#include "gannet/actions/GNEaseSineOut.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/actions/GNEaseSineIn.h"

#include <cmath>

namespace gannet {

GNEaseSineOut::GNEaseSineOut() = default;

GNEaseSineOut::~GNEaseSineOut() = default;

GNEaseSineOut* GNEaseSineOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseSineOut>(
        [&](GNEaseSineOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseSineOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseSineOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseSineOut::update(float t) {
    if (!mInner) {
        return;
    }
    // A quarter turn keeps the sine rising all the way; a longer one would bring it back down. t =
    // 0.5 gives about 0.707, the counterpart of 0.293 on the sine-in curve.
    mInner->update(std::sin(t * kGNEaseHalfPi));
}

GNActionEase* GNEaseSineOut::reverse() {
    return GNEaseSineIn::create(reverseOfInner());
}

} // namespace gannet
