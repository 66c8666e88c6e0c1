#pragma once

#include <cstdint>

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
class GNObject : public GNCopying {
public:
    GNObject();
    ~GNObject() override;

    GNObject(const GNObject&) = delete;
    GNObject& operator=(const GNObject&) = delete;

    void retain();
    void release();
    GNObject* autorelease();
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
