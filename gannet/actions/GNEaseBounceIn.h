#pragma once

#include "gannet/actions/GNEaseBounce.h"

namespace gannet {

// Bounces up from the start before it leaves it.
class GNEaseBounceIn : public GNEaseBounce {
public:
    GNEaseBounceIn();
    ~GNEaseBounceIn() override;

    // Autoreleased; null without an inner action.
    static GNEaseBounceIn* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseBounce* reverse() override;
};

} // namespace gannet
