#pragma once

// An interval action that toggles its target's visibility on every update: shown on the first, hidden on
// the second, and so on; the last update's visibility stays. Main thread only.

#include "gannet/actions/GNActionInterval.h"

namespace mvutil {

class GNActionFlicker : public gannet::GNActionInterval {
public:
    GNActionFlicker();
    ~GNActionFlicker() override;

    // Not autoreleased: the caller owns the one reference and must release it (after handing the action
    // to runAction, which keeps its own). Null when the initialisation fails.
    static GNActionFlicker* create(float duration);

    gannet::GNObject* copyWithZone(gannet::GNZone* zone) override;
    void update(float t) override;

private:
    bool mToggle = false;
};

} // namespace mvutil
