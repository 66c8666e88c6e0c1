/*
 * Feeds the time straight through the shared bounce curve into the inner action, which therefore
 * nears its end early and rebounds. The reverse swaps in the bounce-in curve around the reversed
 * inner action.
 */
#include "gannet/actions/GNEaseBounceOut.h"

#include "gannet/actions/GNEaseBounceIn.h"

namespace gannet {

GNEaseBounceOut::GNEaseBounceOut() = default;

GNEaseBounceOut::~GNEaseBounceOut() = default;

GNEaseBounceOut* GNEaseBounceOut::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBounceOut>(
        [&](GNEaseBounceOut* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBounceOut::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBounceOut>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    // The copy gets its own copy of the inner action, so the two wrappers do not drive the same
    // one. Without an inner action the copy is returned without this init.
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBounceOut::update(float t) {
    if (!mInner) {
        return;
    }
    mInner->update(bounceTime(t));
}

GNEaseBounce* GNEaseBounceOut::reverse() {
    return GNEaseBounceIn::create(reverseOfInner());
}

} // namespace gannet
