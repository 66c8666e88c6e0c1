#pragma once

#include "gannet/input/GNTouchHandler.h"

namespace gannet {

class GNSet;

// Registration of a receiver that claims touches one at a time.
class GNTargetedTouchHandler : public GNTouchHandler {
public:
    GNTargetedTouchHandler();
    ~GNTargetedTouchHandler() override;

    // Autoreleased; null when initialisation fails.
    static GNTargetedTouchHandler* handlerWithDelegate(GNTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches);

    using GNTouchHandler::initWithDelegate;
    virtual bool initWithDelegate(GNTouchDelegate* delegate, int priority, bool swallowsTouches);

    bool isSwallowsTouches() const { return mSwallowsTouches; }
    void setSwallowsTouches(bool swallowsTouches) { mSwallowsTouches = swallowsTouches; }
    // Touches this receiver claimed and has not yet seen end or cancel.
    GNSet* getClaimedTouches() const { return mClaimedTouches; }

private:
    bool mSwallowsTouches = false;
    // Exists from construction, so a handler initialised through the base never lacks it.
    GNSet* mClaimedTouches;
};

} // namespace gannet
