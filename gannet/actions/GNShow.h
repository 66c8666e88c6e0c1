/*
 * Declares an instant action that turns its target's visibility on in update and offers a hiding
 * action as its reverse.
 */
#pragma once

#include "gannet/actions/GNActionInstant.h"

namespace gannet {

// Makes its target visible.
class GNShow : public GNActionInstant {
public:
    GNShow();
    ~GNShow() override;

    // Autoreleased.
    static GNShow* create();

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
