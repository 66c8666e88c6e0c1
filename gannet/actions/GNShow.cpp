/*
 * Sets its target visible when updated, and does nothing without a target. The time value plays no
 * part.
 */
#include "gannet/actions/GNShow.h"

#include "gannet/actions/GNHide.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNShow::GNShow() = default;

GNShow::~GNShow() = default;

GNShow* GNShow::create() {
    auto* action = new GNShow();
    action->autorelease();
    return action;
}

GNObject* GNShow::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNShow>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    return copy;
}

void GNShow::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->setVisible(true);
    }
}

// The opposite is a new GNHide, which hides the target whatever its visibility was before this
// action ran.
GNFiniteTimeAction* GNShow::reverse() {
    return GNHide::create();
}

} // namespace gannet
