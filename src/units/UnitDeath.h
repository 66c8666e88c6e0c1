#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

// The component that takes a dead unit off the map, registered on every unit as "UnitDeath"; holds only
// what its callers need so far (the death sound reads whether the death was handled). Main thread only.
class UnitDeath : public Component {
public:
    // Set once combat found the unit dead.
    bool isDeathHandled() const { return mDeathHandled; }

protected:
    bool mDeathHandled = false;
};

} // namespace kestrelmoor
