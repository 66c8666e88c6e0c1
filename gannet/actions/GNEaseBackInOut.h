#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// Pulls back at the start and overshoots at the end.
class GNEaseBackInOut : public GNActionEase {
public:
    GNEaseBackInOut();
    ~GNEaseBackInOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseBackInOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseBackInOut* reverse() override;
};

} // namespace gannet
