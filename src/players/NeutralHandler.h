#pragma once

#include "gannet/base/GNObject.h"

namespace kestrelmoor {

// Plays the units that belong to no player; holds only what its callers need so far (every battle makes
// one and keeps it to the end). Main thread only.
class NeutralHandler : public gannet::GNObject {
public:
    // Autoreleased.
    static NeutralHandler* create();
};

} // namespace kestrelmoor
