#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// A cubic Bézier curve: the end point and two control points.
struct gnBezierConfig {
    GNPoint endPosition;
    GNPoint controlPoint_1;
    GNPoint controlPoint_2;
};

// Moves its target along a cubic Bézier curve whose points are relative to the start. Stacks with other
// moves like GNMoveBy.
class GNBezierBy : public GNActionInterval {
public:
    GNBezierBy();
    ~GNBezierBy() override;

    // Autoreleased.
    static GNBezierBy* create(float duration, const gnBezierConfig& config);

    using GNActionInterval::initWithDuration;
    bool initWithDuration(float duration, const gnBezierConfig& config);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    // The same curve traced backwards from its end.
    GNFiniteTimeAction* reverse() override;

protected:
    gnBezierConfig mConfig{};
    GNPoint mStartPosition;
    GNPoint mPreviousPosition;
};

} // namespace gannet
