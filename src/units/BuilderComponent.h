#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

// A unit's building of other units, found on the unit by the name "builder"; holds only what its callers
// need so far (that a unit has one). Main thread only.
class BuilderComponent : public Component {};

} // namespace kestrelmoor
