#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// An easing action with a rate, the exponent of the rate-based curves. On its own it passes the time
// through.
class GNEaseRateAction : public GNActionEase {
public:
    GNEaseRateAction();
    ~GNEaseRateAction() override;

    // Autoreleased; null without an inner action.
    static GNEaseRateAction* create(GNActionInterval* action, float rate);

    using GNActionEase::initWithAction;
    bool initWithAction(GNActionInterval* action, float rate);

    GNObject* copyWithZone(GNZone* zone) override;
    // The rate 1 / rate around the inner action's reverse.
    GNEaseRateAction* reverse() override;

protected:
    float mRate = 0.0f;
};

} // namespace gannet
