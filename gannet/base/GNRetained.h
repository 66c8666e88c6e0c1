#pragma once

#include <utility>

namespace gannet {

// A member that holds one reference to an engine object: retains on assignment, releases on reset and
// destruction. Main thread only, like the objects it holds.
template <typename T> class GNRetained {
public:
    GNRetained() = default;
    // Retains; a null holder is allowed.
    GNRetained(T* object) : mObject(object) { // NOLINT: converting on purpose, as a plain pointer would
        if (mObject) {
            mObject->retain();
        }
    }
    GNRetained(const GNRetained& other) : GNRetained(other.mObject) {}
    GNRetained(GNRetained&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    ~GNRetained() { reset(); }

    GNRetained& operator=(const GNRetained& other) {
        assign(other.mObject);
        return *this;
    }
    GNRetained& operator=(GNRetained&& other) noexcept {
        if (this != &other) {
            reset();
            mObject = std::exchange(other.mObject, nullptr);
        }
        return *this;
    }
    GNRetained& operator=(T* object) {
        assign(object);
        return *this;
    }

    // The new object is retained before the old one is released, so assigning the held one is safe.
    void assign(T* object) {
        if (object) {
            object->retain();
        }
        T* old = mObject;
        mObject = object;
        if (old) {
            old->release();
        }
    }
    // Clears the member before releasing, so code run by the release sees it empty.
    void reset() {
        T* old = mObject;
        mObject = nullptr;
        if (old) {
            old->release();
        }
    }
    // Hands the reference to the caller without releasing it.
    T* detach() { return std::exchange(mObject, nullptr); }
    // Takes over a reference the caller owns (an object from new) without retaining it; the old one is
    // released.
    void adopt(T* object) {
        T* old = std::exchange(mObject, object);
        if (old) {
            old->release();
        }
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    operator T*() const { return mObject; } // NOLINT: reads like the plain pointer it replaces
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

} // namespace gannet
