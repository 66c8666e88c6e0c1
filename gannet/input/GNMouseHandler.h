#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNMouseDelegate;

// The mouse dispatcher's record of one registration; it keeps the receiver alive.
class GNMouseHandler : public GNObject {
public:
    ~GNMouseHandler() override;

    // Autoreleased; null when initialisation fails.
    static GNMouseHandler* handlerWithDelegate(GNMouseDelegate* delegate, int priority, bool swallows);

    virtual bool initWithDelegate(GNMouseDelegate* delegate, int priority, bool swallows);

    GNMouseDelegate* getDelegate() const { return mDelegate; }
    void setDelegate(GNMouseDelegate* delegate);
    bool isSwallows() const { return mSwallows; }
    int getPriority() const { return mPriority; }
    void setPriority(int priority) { mPriority = priority; }

private:
    GNMouseDelegate* mDelegate = nullptr;
    bool mSwallows = false;
    int mPriority = 0;
};

} // namespace gannet
