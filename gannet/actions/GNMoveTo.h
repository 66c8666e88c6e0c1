#pragma once

#include "gannet/actions/GNMoveBy.h"

namespace gannet {

// Moves its target to a position; the distance is taken at every start. Stacks like GNMoveBy.
class GNMoveTo : public GNMoveBy {
public:
    GNMoveTo();
    ~GNMoveTo() override;

    // Autoreleased.
    static GNMoveTo* create(float duration, const GNPoint& position);

    using GNMoveBy::initWithDuration;
    bool initWithDuration(float duration, const GNPoint& position);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;

protected:
    GNPoint mEndPosition;
};

} // namespace gannet
