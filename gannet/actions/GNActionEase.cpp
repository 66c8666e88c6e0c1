/*
 * Forwards start, update and stop to a retained inner action, which so follows the wrapper's life.
 * Time is passed on unchanged here; a subclass bends it by overriding update.
 */
#include "gannet/actions/GNActionEase.h"

#include "gannet/base/GNAssert.h"

namespace gannet {

GNActionEase::GNActionEase() = default;

GNActionEase::~GNActionEase() {
    if (mInner) {
        mInner->release();
    }
}

GNActionEase* GNActionEase::create(GNActionInterval* action) {
    return gnCreateAutoreleased<GNActionEase>(
        [&](GNActionEase* ease) { return ease->initWithAction(action); });
}

bool GNActionEase::initWithAction(GNActionInterval* action) {
    if (!gnCheck(action != nullptr, "")) {
        return false;
    }
    initWithDuration(action->getDuration());
    // Retained before the old one is released, so that passing the current inner action again
    // cannot destroy it.
    action->retain();
    if (mInner) {
        mInner->release();
    }
    mInner = action;
    return true;
}

GNObject* GNActionEase::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNActionEase>(zone, temporaryZone);
    // Has to follow gnCopyObjectFor, which points the zone at the new object for the base level to
    // fill.
    GNActionInterval::copyWithZone(zone);
    if (mInner) {
        // The copy wraps its own copy of the inner action, as the two may run on different
        // targets.
        copy->initWithAction(gnAutoreleasedCopy(mInner));
    }
    return copy;
}

void GNActionEase::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (mInner) {
        mInner->startWithTarget(target);
    }
}

void GNActionEase::stop() {
    if (mInner) {
        mInner->stop();
    }
    GNActionInterval::stop();
}

void GNActionEase::update(float t) {
    if (mInner) {
        mInner->update(t);
    }
}

GNActionEase* GNActionEase::reverse() {
    return create(reverseOfInner());
}

GNActionInterval* GNActionEase::getInnerAction() {
    return mInner;
}

GNActionInterval* GNActionEase::reverseOfInner() {
    // A null from the cast makes create() fail, so reverse() then returns null as well.
    return mInner ? dynamic_cast<GNActionInterval*>(mInner->reverse()) : nullptr;
}

} // namespace gannet
