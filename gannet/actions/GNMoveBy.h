#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// Moves its target by a distance. Moves stack: each update first takes over whatever moved the node
// since the previous one, so several moves on one node add up.
class GNMoveBy : public GNActionInterval {
public:
    GNMoveBy();
    ~GNMoveBy() override;

    // Autoreleased.
    static GNMoveBy* create(float duration, const GNPoint& deltaPosition);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, const GNPoint& deltaPosition);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

protected:
    GNPoint mPositionDelta;
    GNPoint mStartPosition;
    GNPoint mPreviousPosition;
};

} // namespace gannet
