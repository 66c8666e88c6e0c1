#pragma once

#include <cstdint>
#ifndef NDEBUG
#include <thread>
#endif

namespace gannet {

class GNObject;
class GNDataVisitor;

// Holder of the object being copied; every engine caller passes null.
class GNZone {
public:
    explicit GNZone(GNObject* object = nullptr) : mCopyObject(object) {}
    GNObject* mCopyObject;
};

class GNCopying {
public:
    virtual ~GNCopying() = default;
    // Classes that can be copied override this; the default asserts and gives null.
    virtual GNObject* copyWithZone(GNZone* zone);
};

// Base of every engine object: a manual reference count, a process-wide id and autorelease bookkeeping.
//
// Threads: engine objects are main-thread objects; nothing in them is locked. retain, release and
// autorelease belong to the thread that owns the object, and debug builds abort on the first call from
// another thread. The owner is the thread that made the object: a worker may make one for the main thread
// (the texture loader's images), use it, and then hand it over with handOverToMainThread, after which it
// does not touch it again. autorelease is main-thread only, as the pools are. Only the id counter may be
// used from any thread.
class GNObject : public GNCopying {
public:
    GNObject();
    ~GNObject() override;

    GNObject(const GNObject&) = delete;
    GNObject& operator=(const GNObject&) = delete;

    void retain();
    void release();
    GNObject* autorelease();
    // The making thread gives the object to the main thread; nothing on a main-thread object.
    void handOverToMainThread();
    // The caller owns the copy (it is not autoreleased).
    GNObject* copy();
    bool isSingleReference() const { return mReference == 1; }
    uint32_t retainCount() const { return mReference; }

    virtual bool isEqual(const GNObject* object);
    virtual void acceptVisitor(GNDataVisitor& visitor);
    virtual void update(float dt) { (void)dt; }

    // Unique object id, 1 for the first object of the process.
    uint32_t mID;
    // Id of the object's twin in the script engine; 0 when it has none.
    int32_t mLuaID;

protected:
    friend class GNAutoreleasePool;
    uint32_t mReference;
    uint32_t mAutoReleaseCount;

private:
    // Aborts, in debug builds, when the calling thread does not own the object (or, for mainThreadOnly,
    // is not the main thread).
    void checkThread(const char* operation, bool mainThreadOnly) const;

#ifndef NDEBUG
    std::thread::id mOwningThread;
#endif
};

// The creators' protocol: a new Object, initialised by init (called with it), handed back autoreleased;
// null, with the object gone, when the initialiser fails.
template <typename Object, typename Init> Object* gnCreateAutoreleased(Init&& init) {
    auto* object = new Object();
    if (!init(object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Makes held hold object instead (either may be null). The new one is retained before the old one is
// released, so holding the same object again is safe.
template <typename Held, typename Given> void gnAssignRetained(Held*& held, Given* object) {
    if (object) {
        object->retain();
    }
    if (held) {
        held->release();
    }
    held = object;
}

} // namespace gannet
