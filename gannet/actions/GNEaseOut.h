#pragma once

#include "gannet/actions/GNEaseRateAction.h"

namespace gannet {

// Eases out: t to the power of 1 / rate.
class GNEaseOut : public GNEaseRateAction {
public:
    GNEaseOut();
    ~GNEaseOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseOut* create(GNActionInterval* action, float rate);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseOut* reverse() override;
};

} // namespace gannet
