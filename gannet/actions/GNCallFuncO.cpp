/*
 * Calls a member function with a stored object instead of the node. The action holds two
 * references, the selector target through GNCallFunc and the object here, and each destructor
 * releases its own.
 */
#include "gannet/actions/GNCallFuncO.h"

#include <typeinfo>

namespace gannet {

GNCallFuncO::GNCallFuncO() = default;

GNCallFuncO::~GNCallFuncO() {
    if (mObject) {
        mObject->release();
    }
}

GNCallFuncO* GNCallFuncO::create(GNObject* selectorTarget, SEL_CallFuncO selector, GNObject* object) {
    return gnCreateAutoreleased<GNCallFuncO>(
        [&](GNCallFuncO* action) { return action->initWithTarget(selectorTarget, selector, object); });
}

bool GNCallFuncO::initWithTarget(GNObject* selectorTarget, SEL_CallFuncO selector, GNObject* object) {
    if (!GNCallFunc::initWithTarget(selectorTarget)) {
        return false;
    }
    // Replaces the object of an earlier init; the reference held here is the one the destructor
    // gives back.
    gnAssignRetained(mObject, object);
    mCallFuncO = selector;
    return true;
}

GNObject* GNCallFuncO::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCallFuncO>(zone, temporaryZone);
    GNCallFunc::copyWithZone(zone);
    // The copy retains the same object rather than a duplicate, so both actions hand over one
    // shared instance.
    copy->initWithTarget(mSelectorTarget, mCallFuncO, mObject);
    return copy;
}

void GNCallFuncO::execute() {
    if (mCallFuncO && mSelectorTarget) {
        // Called through locals: GCC's sanitizer misreads a member-pointer call made on members.
        GNObject* selectorTarget = mSelectorTarget;
        SEL_CallFuncO callback = mCallFuncO;
        // May be null, as only the selector and its target are checked; the callback has to allow
        // for that.
        GNObject* object = mObject;
        (selectorTarget->*callback)(object);
    }
}

uint32_t GNCallFuncO::getClassTypeInfo() {
    static const uint32_t id = gnHashCodeByString(typeid(GNCallFunc).name());
    return id;
}

} // namespace gannet
