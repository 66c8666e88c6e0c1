#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Eases in exponentially; it ends at 0.999, not 1.
class GNEaseExponentialIn : public GNActionEase {
public:
    GNEaseExponentialIn();
    ~GNEaseExponentialIn() override;

    // Autoreleased; null without an inner action.
    static GNEaseExponentialIn* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
