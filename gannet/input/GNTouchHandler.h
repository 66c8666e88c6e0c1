#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNTouchDelegate;

// The touch dispatcher's record of one registration; it keeps the receiver alive.
class GNTouchHandler : public GNObject {
public:
    ~GNTouchHandler() override;

    // Autoreleased; null when initialisation fails.
    static GNTouchHandler* handlerWithDelegate(GNTouchDelegate* delegate, int priority);

    virtual bool initWithDelegate(GNTouchDelegate* delegate, int priority);

    GNTouchDelegate* getDelegate() const { return mDelegate; }
    void setDelegate(GNTouchDelegate* delegate);
    int getPriority() const { return mPriority; }
    void setPriority(int priority) { mPriority = priority; }

protected:
    GNTouchDelegate* mDelegate = nullptr;
    int mPriority = 0;
};

} // namespace gannet
