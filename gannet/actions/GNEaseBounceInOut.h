#pragma once

#include "gannet/actions/GNEaseBounce.h"

namespace gannet {

// Bounce in over the first half and bounce out over the second.
class GNEaseBounceInOut : public GNEaseBounce {
public:
    GNEaseBounceInOut();
    ~GNEaseBounceInOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseBounceInOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseBounceInOut* reverse() override;
};

} // namespace gannet
