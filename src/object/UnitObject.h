#pragma once

#include "gannet/base/GNObject.h"

namespace kestrelmoor {

class Unit;

// The engine object a unit is. The object model knows units only by name; the unit class defines this, so
// that messages and tasks can keep the units they carry.
gannet::GNObject* getUnitObject(Unit* unit);

} // namespace kestrelmoor
