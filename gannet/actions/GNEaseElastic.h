#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// The period of the elastic curves when none is given.
constexpr float kGNEaseElasticDefaultPeriod = 0.3f;

// An easing action with the period of the elastic curves. On its own it passes the time through and
// has no reverse.
class GNEaseElastic : public GNActionEase {
public:
    GNEaseElastic();
    ~GNEaseElastic() override;

    // Autoreleased; null without an inner action.
    static GNEaseElastic* create(GNActionInterval* action);
    static GNEaseElastic* create(GNActionInterval* action, float period);

    using GNActionEase::initWithAction;
    bool initWithAction(GNActionInterval* action, float period);

    float getPeriod() const { return mPeriod; }
    void setPeriod(float period) { mPeriod = period; }

    GNObject* copyWithZone(GNZone* zone) override;
    // Reports "Override me" and gives null.
    GNEaseElastic* reverse() override;

protected:
    float mPeriod = kGNEaseElasticDefaultPeriod;
};

} // namespace gannet
