#pragma once

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base/TypeInfo.h"

namespace gannet {

// A call action whose callback receives an object that the action keeps retained until it is destroyed.
// It runs no script function.
class GNCallFuncO : public GNCallFunc, public TypeInfo {
public:
    GNCallFuncO();
    ~GNCallFuncO() override;

    // Autoreleased.
    static GNCallFuncO* create(GNObject* selectorTarget, SEL_CallFuncO selector, GNObject* object);

    GNObject* copyWithZone(GNZone* zone) override;
    void execute() override;
    // The id of GNCallFunc's type name, shared by the call actions that take arguments.
    uint32_t getClassTypeInfo() override;
    using GNCallFunc::initWithTarget;
    virtual bool initWithTarget(GNObject* selectorTarget, SEL_CallFuncO selector, GNObject* object);

protected:
    GNObject* mObject = nullptr;
    SEL_CallFuncO mCallFuncO = nullptr;
};

} // namespace gannet
