/*
 * Keeps a list of objects and releases one reference per entry at the next drain. An object may be
 * listed several times; addObject raises its mAutoReleaseCount once per entry and clear lowers it
 * again.
 */
#include "gannet/base/GNAutoreleasePool.h"

#include "gannet/base/GNAssert.h"

#include <algorithm>

namespace gannet {

GNAutoreleasePool::GNAutoreleasePool() {
    mManagedObjects.reserve(1);
}

GNAutoreleasePool::~GNAutoreleasePool() {
    clear();
}

void GNAutoreleasePool::addObject(GNObject* object) {
    if (!object) {
        return;
    }
    // Autoreleasing an object with no reference left would release it once more.
    if (!gnCheck(object->mReference + 1 >= 2, "reference count should be greater than 1")) {
        return;
    }
    mManagedObjects.push_back(object);
    ++object->mAutoReleaseCount;
}

void GNAutoreleasePool::removeObject(GNObject* object) {
    // Each pass erases one entry; the loop ends early when the count exceeds the entries found in
    // this pool.
    for (uint32_t i = 0; i < object->mAutoReleaseCount; ++i) {
        auto found = std::find(mManagedObjects.begin(), mManagedObjects.end(), object);
        if (found == mManagedObjects.end()) {
            break;
        }
        mManagedObjects.erase(found);
    }
}

void GNAutoreleasePool::clear() {
    if (mManagedObjects.empty()) {
        return;
    }
    // Objects autoreleased by destructors during the drain wait for the next one.
    std::vector<GNObject*> draining;
    draining.swap(mManagedObjects);
    // The counts are lowered in a pass of their own, so a destructor run by the releases below
    // finds no drained entry still counted.
    for (auto it = draining.rbegin(); it != draining.rend(); ++it) {
        --(*it)->mAutoReleaseCount;
    }
    for (auto it = draining.rbegin(); it != draining.rend(); ++it) {
        (*it)->release();
    }
}

bool GNAutoreleasePool::contains(const GNObject* object) const {
    return std::find(mManagedObjects.begin(), mManagedObjects.end(), object) != mManagedObjects.end();
}

} // namespace gannet
