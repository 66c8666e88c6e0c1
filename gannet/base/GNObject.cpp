#include "gannet/base/GNObject.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDataVisitor.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/support/GNLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gannet {

namespace {

// Atomic, the one piece of object state a worker thread may touch: workers make objects too.
std::atomic<uint32_t> lastObjectId{0};

#ifndef NDEBUG
std::thread::id mainThread() {
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
// Read during static initialisation, which runs on the main thread.
[[maybe_unused]] const std::thread::id mainThreadAtStart = mainThread();
#endif

} // namespace

GNObject* GNCopying::copyWithZone(GNZone* /*zone*/) {
    GNAssert(false, "not implement");
    return nullptr;
}

GNObject::GNObject()
    : mID(lastObjectId.fetch_add(1, std::memory_order_relaxed) + 1), mLuaID(0), mReference(1),
      mAutoReleaseCount(0) {
#ifndef NDEBUG
    mOwningThread = std::this_thread::get_id();
#endif
}

GNObject::~GNObject() {
    if (mAutoReleaseCount > 0) {
        GNPoolManager::forgetDestroyedObject(this);
    }
    gnScriptObjectDestroyed(this);
}

void GNObject::checkThread(const char* operation, bool mainThreadOnly) const {
#ifndef NDEBUG
    const std::thread::id current = std::this_thread::get_id();
    if (current != mOwningThread || (mainThreadOnly && current != mainThread())) {
        // Standard error, as for any abort: the log may be read by nobody.
        gnFlushLog();
        std::fprintf(stderr,
                     "gannet: GNObject::%s on a thread that does not own object %u; engine objects are "
                     "main-thread objects\n",
                     operation, mID);
        std::abort();
    }
#else
    (void)operation;
    (void)mainThreadOnly;
#endif
}

void GNObject::handOverToMainThread() {
    checkThread("handOverToMainThread", false);
#ifndef NDEBUG
    mOwningThread = mainThread();
#endif
}

void GNObject::retain() {
    checkThread("retain", false);
    // A count of 0 means the object is already gone: touching it further cannot be made safe.
    if (!gnCheck(mReference > 0, "reference count should greater than 0")) {
        return;
    }
    ++mReference;
}

void GNObject::release() {
    checkThread("release", false);
    if (!gnCheck(mReference > 0, "reference count should greater than 0")) {
        return;
    }
    --mReference;
    if (mReference == 0) {
        delete this;
    }
}

GNObject* GNObject::autorelease() {
    checkThread("autorelease", true);
    GNPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

GNObject* GNObject::copy() {
    return copyWithZone(nullptr);
}

bool GNObject::isEqual(const GNObject* object) {
    return this == object;
}

void GNObject::acceptVisitor(GNDataVisitor& visitor) {
    visitor.visitObject(this);
}

} // namespace gannet
