#pragma once

// Process-wide objects of the service library: made on first use and released at program exit in the
// reverse order of their creation.

#include "gannet/base/GNObject.h"

namespace mvutil {

void addSingletonInstance(gannet::GNObject* object);
// Removes the first occurrence; nothing when absent.
void removeSingletonInstance(gannet::GNObject* object);
// True once the exit handler has started releasing the singletons.
bool isShuttingDown();

// Mix-in for a class T that is also a GNObject. With RunsStart set, T::start() runs right after creation.
// Main thread only.
template <class T, bool RunsStart = false> class GNSingleton {
public:
    static T* sharedInstance() {
        if (!sInstance) {
            sInstance = new T();
            if constexpr (RunsStart) {
                sInstance->start();
            }
            addSingletonInstance(sInstance);
        }
        return sInstance;
    }

    // Null before the first sharedInstance and after a purge; never makes one.
    static T* peekSharedInstance() { return sInstance; }

    // Takes the instance out of the exit list and releases the list's reference; the next sharedInstance
    // makes a new one. Released, not deleted: whoever retained the instance keeps it alive.
    static void purgeSharedInstance() {
        if (!sInstance) {
            return;
        }
        T* instance = sInstance;
        removeSingletonInstance(instance);
        sInstance = nullptr;
        instance->release();
    }

protected:
    static inline T* sInstance = nullptr;
};

} // namespace mvutil
