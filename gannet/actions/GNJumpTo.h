#pragma once

#include "gannet/actions/GNJumpBy.h"

namespace gannet {

// Jumps its target to a position; the distance is taken at every start.
class GNJumpTo : public GNJumpBy {
public:
    GNJumpTo();
    ~GNJumpTo() override;

    // Autoreleased.
    static GNJumpTo* create(float duration, const GNPoint& position, float height, uint32_t jumps);

    using GNJumpBy::initWithDuration;
    bool initWithDuration(float duration, const GNPoint& position, float height, uint32_t jumps);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;

protected:
    // Kept apart from the distance, so that a reverse made before the start jumps by nothing.
    GNPoint mEndPosition;
};

} // namespace gannet
