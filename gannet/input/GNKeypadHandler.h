#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNKeypadDelegate;

// The keypad dispatcher's record of one registration; it keeps the receiver alive.
class GNKeypadHandler : public GNObject {
public:
    ~GNKeypadHandler() override;

    // Autoreleased; null when initialisation fails.
    static GNKeypadHandler* handlerWithDelegate(GNKeypadDelegate* delegate);

    virtual bool initWithDelegate(GNKeypadDelegate* delegate);

    GNKeypadDelegate* getDelegate() const { return mDelegate; }
    void setDelegate(GNKeypadDelegate* delegate);

private:
    GNKeypadDelegate* mDelegate = nullptr;
};

} // namespace gannet
