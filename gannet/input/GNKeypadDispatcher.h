#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRawArray.h"

#include <cstdint>

namespace gannet {

class GNArray;
class GNKeypadDelegate;

// Routes the back and menu keys to receivers in registration order. Registrations changed from inside a
// callback wait until the dispatch ends.
class GNKeypadDispatcher : public GNObject {
public:
    GNKeypadDispatcher();
    ~GNKeypadDispatcher() override;

    void addDelegate(GNKeypadDelegate* delegate);
    void removeDelegate(GNKeypadDelegate* delegate);
    // Immediate; a delegate already held is not added again.
    void forceAddDelegate(GNKeypadDelegate* delegate);
    void forceRemoveDelegate(GNKeypadDelegate* delegate);

    // type is kTypeBackClicked or kTypeMenuClicked; other types call nobody. Always true.
    bool dispatchKeypadMSG(int type);
    // Call nobody while value events are disabled. Always true.
    bool dispatchKeypadValueA(intptr_t value);
    bool dispatchKeypadValueB(intptr_t value);

    bool isKeypadValuesEnabled() const { return mKeypadValuesEnabled; }
    void setKeypadValuesEnabled(bool enabled) { mKeypadValuesEnabled = enabled; }

private:
    enum class Message { Back, Menu, ValueA, ValueB };
    void dispatch(Message message, intptr_t value);
    void applyPendingChanges();

    GNArray* mDelegates;
    bool mLocked = false;
    bool mToAdd = false;
    bool mToRemove = false;
    bool mKeypadValuesEnabled = true;
    // Each delegate queued for addition holds a retain, so it cannot vanish before it is added.
    gnCArray* mHandlersToAdd;
    gnCArray* mHandlersToRemove;
};

} // namespace gannet
