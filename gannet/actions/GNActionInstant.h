#pragma once

#include "gannet/actions/GNFiniteTimeAction.h"

namespace gannet {

// Base of the actions that do their whole work at once, in update, and are done at once. Run alone by the
// action manager they act on their first frame; inside a sequence when the sequence updates them.
class GNActionInstant : public GNFiniteTimeAction {
public:
    GNActionInstant();
    ~GNActionInstant() override;

    GNObject* copyWithZone(GNZone* zone) override;
    bool isDone() override;
    // Applies the action: update(1).
    void step(float dt) override;
    void update(float t) override;
    // An autoreleased copy of this action.
    GNFiniteTimeAction* reverse() override;
};

} // namespace gannet
