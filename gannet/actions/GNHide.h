/*
 * An instant action that adds no fields of its own, so a copy has nothing to carry over here.
 */
#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Makes its target invisible.
class GNHide : public GNActionInstant {
public:
    GNHide();
    ~GNHide() override;

    // Autoreleased.
    static GNHide* create();

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
