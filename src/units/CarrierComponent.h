#pragma once

#include "src/object/Component.h"

namespace kestrelmoor {

// The transporter of a carrier's aircraft; holds only what its callers need so far (that a unit has one).
// Main thread only.
class CarrierComponent : public Component {};

} // namespace kestrelmoor
