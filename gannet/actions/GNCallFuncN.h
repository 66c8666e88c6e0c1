#pragma once

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base/TypeInfo.h"

namespace gannet {

// A call action whose callback, and script function, receive the node the action runs on.
class GNCallFuncN : public GNCallFunc, public TypeInfo {
public:
    GNCallFuncN();
    ~GNCallFuncN() override;

    // Autoreleased.
    static GNCallFuncN* create(GNObject* selectorTarget, SEL_CallFuncN selector);
    // Autoreleased; calls the script function of the handler id with the node.
    static GNCallFuncN* create(int scriptHandler);

    GNObject* copyWithZone(GNZone* zone) override;
    void execute() override;
    // The id of GNCallFunc's type name, shared by the call actions that take arguments.
    uint32_t getClassTypeInfo() override;
    using GNCallFunc::initWithTarget;
    virtual bool initWithTarget(GNObject* selectorTarget, SEL_CallFuncN selector);

protected:
    SEL_CallFuncN mCallFuncN = nullptr;
};

} // namespace gannet
