#pragma once

#include "gannet/actions/GNBezierBy.h"

namespace gannet {

// Moves its target along a cubic Bézier curve given in the parent's space; the curve is made relative to
// the start at every start.
class GNBezierTo : public GNBezierBy {
public:
    GNBezierTo();
    ~GNBezierTo() override;

    // Autoreleased.
    static GNBezierTo* create(float duration, const gnBezierConfig& config);

    using GNBezierBy::initWithDuration;
    bool initWithDuration(float duration, const gnBezierConfig& config);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;

protected:
    gnBezierConfig mToConfig{};
};

} // namespace gannet
