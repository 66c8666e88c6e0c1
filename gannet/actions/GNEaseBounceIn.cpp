/*
 * Runs the shared bounce curve backwards in time and upside down, so the small bounces come first.
 * Reversing pairs this curve with its mirror image, the bounce-out one, around the reversed inner
 * action.
 */
#include "gannet/actions/GNEaseBounceIn.h"

#include "gannet/actions/GNEaseBounceOut.h"

namespace gannet {

GNEaseBounceIn::GNEaseBounceIn() = default;

GNEaseBounceIn::~GNEaseBounceIn() = default;

GNEaseBounceIn* GNEaseBounceIn::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNEaseBounceIn>(
        [&](GNEaseBounceIn* ease) { return ease->initWithAction(action); });
}

GNObject* GNEaseBounceIn::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNEaseBounceIn>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNEaseBounceIn::update(float t) {
    if (!mInner) {
        return;
    }
    // Both subtractions are needed to keep 0 at 0 and 1 at 1. For t = 0.5, bounceTime gives
    // 0.765625 and the inner action gets 0.234375.
    mInner->update(1.0f - bounceTime(1.0f - t));
}

GNEaseBounce* GNEaseBounceIn::reverse() {
    return GNEaseBounceOut::create(reverseOfInner());
}

} // namespace gannet
