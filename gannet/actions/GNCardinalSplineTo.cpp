/*
 * Moves a node along a spline by evaluating the curve afresh from t at each update. The start sets
 * the share of time per segment and clears the tracking of outside movement; update then finds the
 * curve point and hands it to the virtual updatePosition, which places the node. Update and
 * updatePosition share mPreviousPosition, the place where the action last left the node.
 */
#include "gannet/actions/GNCardinalSplineTo.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNCardinalSplineTo::GNCardinalSplineTo() = default;

GNCardinalSplineTo::~GNCardinalSplineTo() = default;

GNCardinalSplineTo* GNCardinalSplineTo::create(float duration, GNPointArray* points, float tension) {
    return gnCreateAutoreleased<GNCardinalSplineTo>(
        [&](GNCardinalSplineTo* action) { return action->initWithDuration(duration, points, tension); });
}

bool GNCardinalSplineTo::initWithDuration(float duration, GNPointArray* points, float tension) {
    // Every update reads the points: an empty array would fail inside a frame.
    if (!gnCheck(points && points->count() > 0,
                 "Invalid configuration. It must at least have one control point")) {
        return false;
    }
    // Follows the check, so a refused call leaves the action's fields as they were.
    GNActionInterval::initWithDuration(duration);
    mPoints = points;
    mTension = tension;
    return true;
}

GNObject* GNCardinalSplineTo::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCardinalSplineTo>(zone, temporaryZone);
    GNActionInterval::copyWithZone(zone);
    copy->GNCardinalSplineTo::initWithDuration(mDuration, mPoints, mTension);
    return copy;
}

void GNCardinalSplineTo::startWithTarget(GNNode* target) {
    GNActionInterval::startWithTarget(target);
    // A single point has no segment: the whole time is spent on it.
    const uint32_t segments = mPoints && mPoints->count() > 1 ? mPoints->count() - 1 : 1;
    // The share of t that one segment takes: 5 points make 4 segments of 0.25 each.
    mDeltaT = 1.0f / static_cast<float>(segments);
    mPreviousPosition = target ? target->getPosition() : GNPoint();
    mAccumulatedDiff = GNPoint(0.0f, 0.0f);
}

void GNCardinalSplineTo::update(float t) {
    // The array is shared and may have been emptied since the start.
    if (!mTarget || !mPoints || mPoints->count() == 0) {
        return;
    }
    GNPoint newPosition = gnCardinalSplinePoint(*mPoints, mDeltaT, mTension, t);

    // Whatever differs from the last placed position was moved by something else: left at (10, 0)
    // and found at (12, 0) gives a diff of (2, 0).
    const GNPoint diff = mTarget->getPosition() - mPreviousPosition;
    if (diff.x != 0.0f || diff.y != 0.0f) {
        mAccumulatedDiff = mAccumulatedDiff + diff;
        newPosition = newPosition + mAccumulatedDiff;
    }
    updatePosition(newPosition);
}

void GNCardinalSplineTo::updatePosition(const GNPoint& position) {
    if (mTarget) {
        mTarget->setPosition(position);
    }
    // An override must also store the position it really sets, or the next update takes the gap
    // for outside movement.
    mPreviousPosition = position;
}

GNFiniteTimeAction* GNCardinalSplineTo::reverse() {
    // Absolute points need no conversion; walking them in the opposite order is enough.
    return mPoints ? create(mDuration, mPoints->reverse(), mTension) : nullptr;
}

} // namespace gannet
