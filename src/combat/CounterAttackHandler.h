#pragma once

#include "gannet/base/GNObject.h"

namespace kestrelmoor {

// Answers an attack with the defender's counter-attack; holds only what its callers need so far (every
// battle makes one and keeps it to the end). Main thread only.
class CounterAttackHandler : public gannet::GNObject {
public:
    // Autoreleased.
    static CounterAttackHandler* create();
};

} // namespace kestrelmoor
