#pragma once

#include "gannet/actions/GNActionEase.h"

namespace gannet {

// The base of the bounce curves. On its own it passes the time through.
class GNEaseBounce : public GNActionEase {
public:
    GNEaseBounce();
    ~GNEaseBounce() override;

    // Autoreleased; null without an inner action.
    static GNEaseBounce* create(GNActionInterval* action);

    // Four parabolic arcs of falling heights, from 0 at t = 0 to 1 at t = 1.
    float bounceTime(float t);

    GNObject* copyWithZone(GNZone* zone) override;
    GNEaseBounce* reverse() override;
};

} // namespace gannet
