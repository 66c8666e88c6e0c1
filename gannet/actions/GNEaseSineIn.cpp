/*
 * Starts the inner action from rest and speeds it up along a cosine. The sine-out curve is its
 * mirror image in time and value, so reversing switches to that class.
 */
#include "gannet/actions/GNEaseSineIn.h"

#include "gannet/actions/GNEaseMath.h"
#include "gannet/actions/GNEaseSineOut.h"

#include <cmath>

namespace gannet {

GNEaseSineIn::GNEaseSineIn() = default;

GNEaseSineIn::~GNEaseSineIn() = default;

GNEaseSineIn* GNEaseSineIn::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseSineIn>(
        [&](GNEaseSineIn* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseSineIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseSineIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseSineIn::update(float t) {
    if (!mInner) {
        return;
    }
    // The angle covers only the first quarter turn, over which the cosine falls from 1 to 0;
    // subtracting from 1 makes it rise. t = 0.5 gives about 0.293.
    mInner->update(1.0f - std::cos(t * kGNEaseHalfPi));
}

GNActionEase* GNEaseSineIn::reverse() {
    return GNEaseSineOut::create(reverseOfInner());
}

} // namespace gannet
