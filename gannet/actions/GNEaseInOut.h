#pragma once

#include "gannet/actions/GNEaseRateAction.h"

namespace gannet {

// Eases in over the first half and out over the second, with the rate as exponent.
class GNEaseInOut : public GNEaseRateAction {
public:
    GNEaseInOut();
    ~GNEaseInOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseInOut* create(GNActionInterval* action, float rate);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseInOut* reverse() override;
};

} // namespace gannet
