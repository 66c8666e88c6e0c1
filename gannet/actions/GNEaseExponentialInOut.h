#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases in and out exponentially; its ends are 2^-11 away from 0 and 1.
class GNEaseExponentialInOut : public GNActionEase {
public:
    GNEaseExponentialInOut();
    ~GNEaseExponentialInOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseExponentialInOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseExponentialInOut* reverse() override;
};

} // namespace gannet
