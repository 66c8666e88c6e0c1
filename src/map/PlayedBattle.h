#pragma once

// The battle in play: the records of the registered units (the unit registry keeps them) and the battle
// map's state (the map sets it). The map's and the units' calls into the rules pass it. Main thread only.

#include "src/rules/BattleState.h"

#include <vector>

namespace kestrelmoor {

class Unit;

BattleState& getPlayedBattle();

// The registered units of the records, in their order; a record without a unit is skipped.
std::vector<Unit*> getUnitsOf(const std::vector<const UnitState*>& records);
// Null for a null record or one without a unit.
Unit* getUnitOf(const UnitState* record);

} // namespace kestrelmoor
