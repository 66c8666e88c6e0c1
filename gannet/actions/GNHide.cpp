/*
 * Makes the target invisible on update, whatever time is passed in, and does nothing without a
 * target. Its reverse is a new GNShow, a different class, not a copy of this action.
 */
#include "gannet/actions/GNHide.h"

#include "gannet/actions/GNShow.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNHide::GNHide() = default;

GNHide::~GNHide() = default;

GNHide* GNHide::create() {
    auto* action = new GNHide();
    action->autorelease();
    return action;
}

GNObject* GNHide::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNHide>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    return copy;
}

void GNHide::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->setVisible(false);
    }
}

GNFiniteTimeAction* GNHide::reverse() {
    return GNShow::create();
}

} // namespace gannet
