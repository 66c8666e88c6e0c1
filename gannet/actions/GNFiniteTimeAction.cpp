/*
 * Adds a duration to GNAction and carries it into copies; reverse gives null here, so a caller
 * must check the result unless the subclass supplies an opposite.
 */
#include "gannet/actions/GNFiniteTimeAction.h"

namespace gannet {

GNFiniteTimeAction::GNFiniteTimeAction() = default;

GNFiniteTimeAction::~GNFiniteTimeAction() = default;

GNObject* GNFiniteTimeAction::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFiniteTimeAction>(zone, temporaryZone);
    GNAction::copyWithZone(zone);
    copy->mDuration = mDuration;
    return copy;
}

GNFiniteTimeAction* GNFiniteTimeAction::reverse() {
    return nullptr;
}

} // namespace gannet
