#pragma once

#include <utility>

namespace kestrelmoor {

// The game's singletons (engine objects): made on first use by sharedInstance, let go by
// purgeSharedInstance, after which the next use makes a new one. A class whose constructor is private
// befriends GameSingleton<T>; it may hide onCreated (a node's init) and onPurged (leaving the scene graph)
// with its own. Main thread only.
template <class T> class GameSingleton {
public:
    static T* sharedInstance() {
        if (!sInstance) {
            sInstance = new T();
            sInstance->onCreated();
        }
        return sInstance;
    }
    // Null while there is none.
    static T* peekSharedInstance() { return sInstance; }
    static void purgeSharedInstance() {
        if (T* instance = std::exchange(sInstance, nullptr)) {
            instance->onPurged();
            instance->release();
        }
    }

protected:
    void onCreated() {}
    void onPurged() {}

private:
    static inline T* sInstance = nullptr;
};

} // namespace kestrelmoor
