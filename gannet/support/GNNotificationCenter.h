#pragma once

// A process-wide broadcast by name. Observers are called in registration order; an observer is known by its
// name and target, so registering the same pair again changes nothing.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSelectors.h"

namespace gannet {

class GNArray;

class GNNotificationCenter : public GNObject {
public:
    GNNotificationCenter();
    ~GNNotificationCenter() override;

    static GNNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    // A null object takes posts of any sender.
    void addObserver(GNObject* target, SEL_CallFuncO selector, const char* name, GNObject* object);
    void removeObserver(GNObject* target, const char* name);
    // Returns how many were removed.
    int removeAllObservers(GNObject* target);
    void registerScriptObserver(GNObject* target, int handler, const char* name);
    void unregisterScriptObserver(GNObject* target, const char* name);

    void postNotification(const char* name);
    void postNotification(const char* name, GNObject* object);

    int getScriptHandler() const { return mScriptHandler; }
    // -1 for a null or empty name and for a name nobody observes; 0 when the first match is a native
    // observer.
    int getObserverHandlerByName(const char* name);

private:
    bool observerExisted(GNObject* target, const char* name) const;

    GNArray* mObservers;
    int mScriptHandler = 0;
};

} // namespace gannet
