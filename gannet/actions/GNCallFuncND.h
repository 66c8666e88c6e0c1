#pragma once

#include "gannet/actions/GNCallFuncN.h"

namespace gannet {

// A call action whose callback receives the node and an untyped pointer (not retained). It runs no
// script function.
class GNCallFuncND : public GNCallFuncN {
public:
    GNCallFuncND();
    ~GNCallFuncND() override;

    // Autoreleased.
    static GNCallFuncND* create(GNObject* selectorTarget, SEL_CallFuncND selector, void* data);

    GNObject* copyWithZone(GNZone* zone) override;
    void execute() override;
    using GNCallFuncN::initWithTarget;
    virtual bool initWithTarget(GNObject* selectorTarget, SEL_CallFuncND selector, void* data);

protected:
    void* mData = nullptr;
    SEL_CallFuncND mCallFuncND = nullptr;
};

} // namespace gannet
