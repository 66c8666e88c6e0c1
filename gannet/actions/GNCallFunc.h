#pragma once

#include "gannet/actions/GNActionInstant.h"
#include "gannet/base/GNSelectors.h"

namespace gannet {

class GNNode;

// Callbacks of the call actions: member functions of the selector target's class.
using SEL_CallFunc = void (GNObject::*)();
using SEL_CallFuncN = void (GNObject::*)(GNNode*);
using SEL_CallFuncND = void (GNObject::*)(GNNode*, void*);

// Turns a member function of any engine class into a call-action callback: gnCallFuncSelector(&Unit::die).
template <typename Target> constexpr SEL_CallFunc gnCallFuncSelector(void (Target::*method)()) {
    return static_cast<SEL_CallFunc>(method);
}
template <typename Target> constexpr SEL_CallFuncN gnCallFuncNSelector(void (Target::*method)(GNNode*)) {
    return static_cast<SEL_CallFuncN>(method);
}
template <typename Target>
constexpr SEL_CallFuncND gnCallFuncNDSelector(void (Target::*method)(GNNode*, void*)) {
    return static_cast<SEL_CallFuncND>(method);
}

// Calls back into the program when it runs: a member function of a retained selector target, and/or a
// script function registered under a handler id. A handler id belongs to exactly one call action: a copy
// gets its own, and the destructor gives it back to the script engine.
class GNCallFunc : public GNActionInstant {
public:
    GNCallFunc();
    ~GNCallFunc() override;

    // Autoreleased.
    static GNCallFunc* create(GNObject* selectorTarget, SEL_CallFunc selector);
    // Autoreleased; calls the script function of the handler id.
    static GNCallFunc* create(int scriptHandler);

    GNObject* copyWithZone(GNZone* zone) override;
    void update(float t) override;
    // Retains the selector target (null allowed), releasing the one before.
    virtual bool initWithTarget(GNObject* selectorTarget);
    virtual void execute();

    int getScriptHandler() const { return mScriptHandler; }

protected:
    // The copy's own handler id for this action's script function.
    void copyScriptHandlerInto(GNCallFunc* copy) const;

    GNObject* mSelectorTarget = nullptr;
    int mScriptHandler = 0;
    SEL_CallFunc mCallFunc = nullptr;
};

} // namespace gannet
