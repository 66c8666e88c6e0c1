/*
 * Runs the spline of GNCardinalSplineTo with its points read as offsets from where the target
 * stands at the start. The base computes each curve point, and the updatePosition override adds
 * the start position to it. Reversing has to rebuild the offsets, because they must then count
 * from the other end.
 */
#include "gannet/actions/GNCardinalSplineBy.h"

#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNCardinalSplineBy::GNCardinalSplineBy() = default;

GNCardinalSplineBy::~GNCardinalSplineBy() = default;

GNCardinalSplineBy* GNCardinalSplineBy::create(float duration, GNPointArray* points, float tension) {
    return gnCreateAutoreleased<GNCardinalSplineBy>(
        [&](GNCardinalSplineBy* action) { return action->initWithDuration(duration, points, tension); });
}

GNObject* GNCardinalSplineBy::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCardinalSplineBy>(zone, temporaryZone);
    GNCardinalSplineTo::copyWithZone(zone);
    return copy;
}

void GNCardinalSplineBy::startWithTarget(GNNode* target) {
    GNCardinalSplineTo::startWithTarget(target);
    mStartPosition = target ? target->getPosition() : GNPoint();
}

void GNCardinalSplineBy::updatePosition(const GNPoint& position) {
    const GNPoint placed = position + mStartPosition;
    if (mTarget) {
        mTarget->setPosition(placed);
    }
    // Stores the absolute position, since the base update compares it with the node's own. The
    // bare offset would make the start position look like movement from outside.
    mPreviousPosition = placed;
}

GNFiniteTimeAction* GNCardinalSplineBy::reverse() {
    if (!mPoints || mPoints->count() == 0) {
        return nullptr;
    }
    // The array is shared with other actions, so the steps are written into a copy.
    auto* copied = static_cast<GNPointArray*>(mPoints->copy());
    // Absolute points become steps between neighbours.
    GNPoint previous = copied->getControlPointAtIndex(0);
    for (uint32_t i = 1; i < copied->count(); ++i) {
        // Read before it is overwritten, because the next step needs this point, not the step that
        // replaces it.
        const GNPoint current = copied->getControlPointAtIndex(i);
        copied->replaceControlPoint(current - previous, i);
        previous = current;
    }
    GNPointArray* reversed = copied->reverse();
    copied->release();

    GNPoint p = reversed->getControlPointAtIndex(reversed->count() - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    p = -p;
    reversed->insertControlPoint(p, 0);
    // Steps back into positions, walked the other way.
    for (uint32_t i = 1; i < reversed->count(); ++i) {
        // Steps are negated and summed. Points (0, 0), (10, 0), (10, 5) have the steps (10, 0) and
        // (0, 5), and become (0, 0), (0, -5), (-10, -5).
        const GNPoint current = -reversed->getControlPointAtIndex(i);
        const GNPoint placed = current + p;
        reversed->replaceControlPoint(placed, i);
        p = placed;
    }
    return create(mDuration, reversed, mTension);
}

} // namespace gannet
