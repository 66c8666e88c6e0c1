#pragma once

// One registration with the notification centre: a native target with its callback, or a script handler.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSelectors.h"

namespace gannet {

class GNNotificationObserver : public GNObject {
public:
    // Target and object are not retained; the name is copied (null is taken as the empty name).
    GNNotificationObserver(GNObject* target, SEL_CallFuncO selector, const char* name, GNObject* object);
    ~GNNotificationObserver() override;

    // Calls the target's callback with the given object, or with the observer's own object when that is null.
    void performSelector(GNObject* object);

    virtual GNObject* getTarget() const { return mTarget; }
    virtual SEL_CallFuncO getSelector() const { return mSelector; }
    virtual const char* getName() const { return mName; }
    virtual GNObject* getObject() const { return mObject; }
    virtual int getHandler() const { return mHandler; }
    virtual void setHandler(int handler) { mHandler = handler; }

private:
    GNObject* mTarget;
    SEL_CallFuncO mSelector;
    char* mName;
    GNObject* mObject;
    int mHandler = 0;
};

} // namespace gannet
