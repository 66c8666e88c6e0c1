/*
 * Sets the target to a stored position on update, whatever time is passed in, and does nothing
 * without a target. The node's earlier position is not kept, so there is nothing to go back to;
 * reverse is an autoreleased copy with the same position.
 */
#include "gannet/actions/GNPlace.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNPlace::GNPlace() = default;

GNPlace::~GNPlace() = default;

GNPlace* GNPlace::create(const GNPoint& position) {
    auto* action = new GNPlace();
    action->initWithPosition(position);
    action->autorelease();
    return action;
}

bool GNPlace::initWithPosition(const GNPoint& position) {
    mPosition = position;
    return true;
}

GNObject* GNPlace::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNPlace>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->initWithPosition(mPosition);
    return copy;
}

void GNPlace::update(float t) {
    (void)t;
    if (mTarget) {
        mTarget->setPosition(mPosition);
    }
}

GNFiniteTimeAction* GNPlace::reverse() {
    return gnAutoreleasedCopy<GNFiniteTimeAction>(this);
}

} // namespace gannet
