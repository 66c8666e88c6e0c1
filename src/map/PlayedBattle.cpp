/*
 * Keeps the single battle state, built on the first call and living until the program ends, and
 * finds the registered units behind rule records by their ids.
 */
#include "src/map/PlayedBattle.h"

#include "src/units/Unit.h"

namespace kestrelmoor {

BattleState& getPlayedBattle() {
    static BattleState battle;
    return battle;
}

std::vector<Unit*> getUnitsOf(const std::vector<const UnitState*>& records) {
    std::vector<Unit*> units;
    units.reserve(records.size());
    for (const UnitState* record : records) {
        if (Unit* unit = Unit::getUnitById(record->id)) {
            units.push_back(unit);
        }
    }
    return units;
}

Unit* getUnitOf(const UnitState* record) {
    return record ? Unit::getUnitById(record->id) : nullptr;
}

} // namespace kestrelmoor
