/*
 * Inverts the visible flag of its target in update. The new state depends on the current one, so a
 * second update would undo the first.
 */
#include "gannet/actions/GNToggleVisibility.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNToggleVisibility::GNToggleVisibility() = default;

GNToggleVisibility::~GNToggleVisibility() = default;

GNToggleVisibility* GNToggleVisibility::create() {
    auto* action = new GNToggleVisibility();
    action->autorelease();
    return action;
}

GNObject* GNToggleVisibility::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNToggleVisibility>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    return copy;
}

void GNToggleVisibility::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->setVisible(!mTarget->isVisible());
    }
}

GNFiniteTimeAction* GNToggleVisibility::reverse() {
    // Flipping is its own inverse, so a plain copy serves as the reverse action.
    return gnAutoreleasedCopy<GNFiniteTimeAction>(this);
}

} // namespace gannet
