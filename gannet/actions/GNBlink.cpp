/*
 * Toggles the target's visibility from the progress t alone, with no counter kept between updates.
 * The start saves the visibility that stop puts back.
 */
#include "gannet/actions/GNBlink.h"

#include "gannet/base_nodes/GNNode.h"

#include <cmath>

namespace gannet {

GNBlink::GNBlink() = default;

GNBlink::~GNBlink() = default;

GNBlink* GNBlink::create(float duration, uint32_t blinks) {
    auto* action = new GNBlink();
    action->initWithDuration(duration, blinks);
    action->autorelease();
    return action;
}

bool GNBlink::initWithDuration(float duration, uint32_t blinks) {
    GNActionInterval::initWithDuration(duration);
    mTimes = blinks;
    return true;
}

GNObject* GNBlink::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNBlink>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->initWithDuration(mDuration, mTimes);
    return copy;
}

void GNBlink::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    if (target) {
        mOriginalState = target->isVisible();
    }
}

void GNBlink::stop() {
    if (mTarget) {
        // Done before the base stop, so the restore does not rely on what that leaves in mTarget.
        mTarget->setVisible(mOriginalState);
    }
    GNActionInterval::stop();
}

void GNBlink::update(float t) {
    if (mTarget && !isDone()) {
        const float slice = 1.0f / static_cast<float>(mTimes);
        // m is the position inside the current blink. With 2 blinks a slice is 0.5: t = 0.6 gives
        // m = 0.1, hidden, and t = 0.8 gives 0.3, shown.
        const float m = std::fmod(t, slice);
        mTarget->setVisible(m > slice / 2.0f);
    }
}

GNBlink* GNBlink::reverse() {
    // A blink has no direction, so the reverse is a fresh action that also begins hidden.
    return create(mDuration, mTimes);
}

} // namespace gannet
