#pragma once

#include "gannet/input/GNTouchHandler.h"

namespace gannet {

// Registration of a receiver that gets every touch of an event at once.
class GNStandardTouchHandler : public GNTouchHandler {
public:
    // Autoreleased; null when initialisation fails.
    static GNStandardTouchHandler* handlerWithDelegate(GNTouchDelegate* delegate, int priority);

    bool initWithDelegate(GNTouchDelegate* delegate, int priority) override;
};

} // namespace gannet
