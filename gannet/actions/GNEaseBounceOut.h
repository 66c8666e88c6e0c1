#pragma once

#include "gannet/actions/GNEaseBounce.h"

namespace gannet {

// Falls onto the end and bounces there.
class GNEaseBounceOut : public GNEaseBounce {
public:
    GNEaseBounceOut();
    ~GNEaseBounceOut() override;

    // Autoreleased; null without an inner action.
    static GNEaseBounceOut* create(GNActionInterval* action);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNEaseBounce* reverse() override;
};

} // namespace gannet
