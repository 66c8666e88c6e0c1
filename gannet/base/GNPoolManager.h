#pragma once

#include <cstddef>
#include <vector>

namespace gannet {

class GNObject;
class GNAutoreleasePool;

// The stack of autorelease pools; the top one receives autoreleased objects. Main thread only, like the
// objects in the pools: nothing here is locked, and debug builds refuse an autorelease from another thread.
class GNPoolManager {
public:
    static GNPoolManager* sharedPoolManager();
    static void purgePoolManager();

    GNPoolManager() = default;
    ~GNPoolManager();
    GNPoolManager(const GNPoolManager&) = delete;
    GNPoolManager& operator=(const GNPoolManager&) = delete;

    void push();
    void pop();
    void finalize();
    GNAutoreleasePool* getCurReleasePool();
    void addObject(GNObject* object);
    void removeObject(GNObject* object);
    size_t poolCount() const { return mReleasePoolStack.size(); }

    // Called by a dying object that still stands in a pool: takes it out of whichever pool holds it,
    // so that no drain touches freed memory. Does nothing when no manager exists.
    static void forgetDestroyedObject(GNObject* object);

private:
    std::vector<GNAutoreleasePool*> mReleasePoolStack;
    GNAutoreleasePool* mCurReleasePool = nullptr;
};

} // namespace gannet
