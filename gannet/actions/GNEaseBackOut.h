#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Overshoots the end and comes back to it.
class GNEaseBackOut : public GNActionEase {
public:
    GNEaseBackOut();
    ~GNEaseBackOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseBackOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
