#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNGeometry.h"

#include <cstdint>

namespace gannet {

// Moves its target by a distance in a number of parabolic jumps of a height above the straight line.
// Stacks with other moves like GNMoveBy.
class GNJumpBy : public GNActionInterval {
public:
    GNJumpBy();
    ~GNJumpBy() override;

    // Autoreleased.
    static GNJumpBy* create(float duration, const GNPoint& position, float height, uint32_t jumps);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, const GNPoint& position, float height, uint32_t jumps);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

protected:
    GNPoint mStartPosition;
    GNPoint mDelta;
    float mHeight = 0.0f;
    uint32_t mJumps = 0;
    GNPoint mPreviousPosition;
};

} // namespace gannet
