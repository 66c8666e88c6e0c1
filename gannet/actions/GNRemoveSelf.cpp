/*
 * Detaches the target node from its parent when the action is updated, whatever time it is given.
 * The cleanup flag set at init is passed on with the removal, and copy and reverse carry it over.
 */
#include "gannet/actions/GNRemoveSelf.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNRemoveSelf::GNRemoveSelf() = default;

GNRemoveSelf::~GNRemoveSelf() = default;

GNRemoveSelf* GNRemoveSelf::create(bool cleanupOnRemove) {
    auto* action = new GNRemoveSelf();
    action->init(cleanupOnRemove);
    action->autorelease();
    return action;
}

bool GNRemoveSelf::init(bool cleanupOnRemove) {
    mCleanupOnRemove = cleanupOnRemove;
    return true;
}

GNObject* GNRemoveSelf::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNRemoveSelf>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->init(mCleanupOnRemove);
    return copy;
}

void GNRemoveSelf::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->removeFromParentAndCleanup(mCleanupOnRemove);
    }
}

GNFiniteTimeAction* GNRemoveSelf::reverse() {
    // A removal has no opposite here, so the reverse is a new removal with the same flag.
    return create(mCleanupOnRemove);
}

} // namespace gannet
