/*
 * Calls a member function with the node and a raw pointer that is carried along untouched. Its
 * execute replaces the one of GNCallFuncN completely, so neither mCallFuncN nor a script handler
 * is run.
 */
#include "gannet/actions/GNCallFuncND.h"

namespace gannet {

GNCallFuncND::GNCallFuncND() = default;

GNCallFuncND::~GNCallFuncND() = default;

GNCallFuncND* GNCallFuncND::create(GNObject* selectorTarget, SEL_CallFuncND selector, void* data) {
    return gnCreateAutoreleased<GNCallFuncND>(
        [&](GNCallFuncND* action) { return action->initWithTarget(selectorTarget, selector, data); });
}

bool GNCallFuncND::initWithTarget(GNObject* selectorTarget, SEL_CallFuncND selector, void* data) {
    if (!GNCallFunc::initWithTarget(selectorTarget)) {
        return false;
    }
    mData = data;
    mCallFuncND = selector;
    return true;
}

GNObject* GNCallFuncND::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCallFuncND>(zone, temporaryZone);
    // Goes past GNCallFuncN to GNCallFunc; what that leaves out is mCallFuncN, which execute here
    // does not read.
    GNCallFunc::copyWithZone(zone);
    // The copy shares the data pointer, so the data must outlive the copies that may still run as
    // well as this action.
    copy->initWithTarget(mSelectorTarget, mCallFuncND, mData);
    return copy;
}

void GNCallFuncND::execute() {
    if (mCallFuncND && mSelectorTarget) {
        // Called through locals: GCC's sanitizer misreads a member-pointer call made on members.
        GNObject* selectorTarget = mSelectorTarget;
        SEL_CallFuncND callback = mCallFuncND;
        GNNode* node = mTarget;
        void* data = mData;
        (selectorTarget->*callback)(node, data);
    }
}

} // namespace gannet
