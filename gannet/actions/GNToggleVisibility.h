#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Flips its target's visibility; its reverse flips it again.
class GNToggleVisibility : public GNActionInstant {
public:
    GNToggleVisibility();
    ~GNToggleVisibility() override;

    // Autoreleased.
    static GNToggleVisibility* create();

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
