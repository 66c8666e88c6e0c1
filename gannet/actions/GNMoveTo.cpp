/*
 * Reuses the movement of GNMoveBy and only sets its distance, at every start, to the way from the
 * node's present position to the end position. The inherited reverse is a plain GNMoveBy over the
 * negated distance.
 */
#include "gannet/actions/GNMoveTo.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNMoveTo::GNMoveTo() = default;

GNMoveTo::~GNMoveTo() = default;

GNMoveTo* GNMoveTo::create(float duration, const GNPoint& position) {
    auto* action = new GNMoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool GNMoveTo::initWithDuration(float duration, const GNPoint& position) {
    GNActionInterval::initWithDuration(duration);
    mEndPosition = position;
    return true;
}

GNObject* GNMoveTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNMoveTo>(zone, temporaryZone);
    GNMoveBy::copyWithZone(zone);
    // Passes on the end position, not the distance, so the copy measures from wherever its own
    // target stands.
    copy->initWithDuration(mDuration, mEndPosition);
    return copy;
}

void GNMoveTo::startWithTarget(GNNode* target) {
    GNMoveBy::startWithTarget(target);
    if (target) {
        mPositionDelta = mEndPosition - target->getPosition();
    }
}

} // namespace gannet
