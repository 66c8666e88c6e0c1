/*
 * Shows or hides the target by a flag flipped on each update and ignores the progress value, so
 * the flicker's pace follows the rate of updates, not the duration.
 */
#include "service/graphics/GNActionFlicker.h"

#include "gannet/base_nodes/GNNode.h"

#include <memory>

using namespace gannet;

namespace mvutil {

GNActionFlicker::GNActionFlicker() = default;

GNActionFlicker::~GNActionFlicker() = default;

GNActionFlicker* GNActionFlicker::create(float duration) {
    auto* action = new GNActionFlicker();
    if (!action->initWithDuration(duration)) {
        action->release();
        return nullptr;
    }
    return action;
}

GNObject* GNActionFlicker::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    // mToggle is not carried over to the copy here.
    auto* copy = gnCopyObjectFor<GNActionFlicker>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    return copy;
}

void GNActionFlicker::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->setVisible(!mToggle);
    }
    // Flips even without a target.
    mToggle = !mToggle;
}

} // namespace mvutil
