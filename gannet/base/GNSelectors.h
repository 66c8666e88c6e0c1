#pragma once

// Member functions of engine objects used as callbacks. Two selectors are equal when they name the same
// member function; the null selector names none.

#include "gannet/base/GNObject.h"

namespace gannet {

// A timer callback: takes the elapsed seconds.
using SEL_SCHEDULE = void (GNObject::*)(float);
// A callback taking one object.
using SEL_CallFuncO = void (GNObject::*)(GNObject*);

// Turns a member function of any engine class into a selector: gnScheduleSelector(&MyNode::tick).
template <typename Target> constexpr SEL_SCHEDULE gnScheduleSelector(void (Target::*method)(float)) {
    return static_cast<SEL_SCHEDULE>(method);
}

template <typename Target> constexpr SEL_CallFuncO gnCallFuncOSelector(void (Target::*method)(GNObject*)) {
    return static_cast<SEL_CallFuncO>(method);
}

} // namespace gannet
