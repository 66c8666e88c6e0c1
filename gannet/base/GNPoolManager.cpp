/*
 * Keeps a stack of autorelease pools behind one lazily created shared manager. An autoreleased
 * object goes to the current pool, which is made on first need; popping empties that pool and
 * returns to the one below. Dying objects are struck from the pools through the static entry
 * point.
 */
#include "gannet/base/GNPoolManager.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNAutoreleasePool.h"

namespace gannet {

namespace {
GNPoolManager* sharedManager = nullptr;
}

GNPoolManager* GNPoolManager::sharedPoolManager() {
    if (!sharedManager) {
        sharedManager = new GNPoolManager();
    }
    return sharedManager;
}

void GNPoolManager::purgePoolManager() {
    GNPoolManager* manager = sharedManager;
    // Cleared before the delete, so objects that die during teardown find no manager in
    // forgetDestroyedObject and leave the half-destroyed stack alone.
    sharedManager = nullptr;
    delete manager;
}

GNPoolManager::~GNPoolManager() {
    finalize();
    mCurReleasePool = nullptr;
    // Pools are released top first so that a pool never outlives the ones above it.
    while (!mReleasePoolStack.empty()) {
        GNAutoreleasePool* pool = mReleasePoolStack.back();
        mReleasePoolStack.pop_back();
        pool->release();
    }
}

void GNPoolManager::push() {
    auto* pool = new GNAutoreleasePool();
    mCurReleasePool = pool;
    mReleasePoolStack.push_back(pool);
}

void GNPoolManager::pop() {
    if (!mCurReleasePool) {
        return;
    }
    size_t count = mReleasePoolStack.size();
    mCurReleasePool->clear();
    // The bottom pool is emptied but stays in place. With two pools, the top is released and index
    // 0 becomes current.
    if (count > 1) {
        GNAutoreleasePool* top = mReleasePoolStack.back();
        mReleasePoolStack.pop_back();
        top->release();
        mCurReleasePool = mReleasePoolStack[count - 2];
    }
}

// Empties the pools from the bottom up but keeps them on the stack for further use.
void GNPoolManager::finalize() {
    for (size_t i = 0; i < mReleasePoolStack.size(); ++i) {
        if (!mReleasePoolStack[i]) {
            break;
        }
        mReleasePoolStack[i]->clear();
    }
}

GNAutoreleasePool* GNPoolManager::getCurReleasePool() {
    if (!mCurReleasePool) {
        push();
    }
    GNAssert(mCurReleasePool, "current auto release pool should not be null");
    return mCurReleasePool;
}

void GNPoolManager::addObject(GNObject* object) {
    getCurReleasePool()->addObject(object);
}

void GNPoolManager::removeObject(GNObject* object) {
    if (!gnCheck(mCurReleasePool != nullptr, "current auto release pool should not be null")) {
        return;
    }
    mCurReleasePool->removeObject(object);
}

void GNPoolManager::forgetDestroyedObject(GNObject* object) {
    if (!sharedManager) {
        return;
    }
    auto& stack = sharedManager->mReleasePoolStack;
    // The object does not record which pool holds it, so the whole stack is asked.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        (*it)->removeObject(object);
    }
}

} // namespace gannet
