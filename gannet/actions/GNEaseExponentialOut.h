#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases out exponentially.
class GNEaseExponentialOut : public GNActionEase {
public:
    GNEaseExponentialOut();
    ~GNEaseExponentialOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseExponentialOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
