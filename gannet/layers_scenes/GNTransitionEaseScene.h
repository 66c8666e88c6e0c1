#pragma once

namespace gannet {

class GNActionInterval;

// Implemented by the transitions whose motion is eased.
class GNTransitionEaseScene {
public:
    virtual ~GNTransitionEaseScene() = default;

    // The action to run: the given one wrapped in an easing action, or unchanged.
    virtual GNActionInterval* easeActionWithAction(GNActionInterval* action) = 0;
};

} // namespace gannet
