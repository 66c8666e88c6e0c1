#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Pulls back below the start before it moves to the end.
class GNEaseBackIn : public GNActionEase {
public:
    GNEaseBackIn();
    ~GNEaseBackIn() override;

    // Autoreleased; null without an inner action.
    static GNEaseBackIn* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNActionEase* reverse() override;
};

} // namespace gannet
