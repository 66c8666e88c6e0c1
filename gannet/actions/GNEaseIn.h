#pragma once

#include "gannet/actions/GNEaseRateAction.h"

namespace gannet {

// Eases in: t to the power of the rate.
class GNEaseIn : public GNEaseRateAction {
public:
    GNEaseIn();
    ~GNEaseIn() override;

    // Autoreleased; null without an inner action.
    static GNEaseIn* create(GNActionInterval* action, float rate);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseIn* reverse() override;
};

} // namespace gannet
