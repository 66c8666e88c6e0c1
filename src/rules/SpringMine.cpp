/*
 * Judges from the battle's records alone, changing none of them, whether a mine springs:
 * springMine asks mineLiesUnder about the two units, and that asks coversMinePlace about the
 * ground.
 */
#include "src/rules/SpringMine.h"

namespace kestrelmoor {

bool coversMinePlace(const BattleState& state, const UnitState& unit, const UnitState& mine) {
    const MapState* map = state.getMap();
    if (!map || !map->getTile(unit.column, unit.row)) {
        return false;
    }
    const int32_t radius = MapState::getFootprintRadius(MapState::getFootprintSize(unit.templateId));
    // Without a radius the footprint is one tile, so no line is walked.
    if (radius < 1) {
        return unit.column == mine.column && unit.row == mine.row;
    }
    // The visit stops (returns false) at the mine's place.
    return !map->visitLineTiles(unit.column, unit.row, radius, unit.facing, true, [&mine](int32_t column, int32_t row) {
        // Going on while the places differ makes a visit that never meets the mine return true,
        // which the negation turns into "not covered".
        return column != mine.column || row != mine.row;
    });
}

bool mineLiesUnder(const BattleState& state, int32_t mineId, int32_t unitId) {
    const UnitState* mine = state.getUnit(mineId);
    const UnitState* unit = state.getUnit(unitId);
    return mine && unit && unit != mine && unit->owner != mine->owner && coversMinePlace(state, *unit, *mine);
}

MineSpringOutcome springMine(const BattleState& state, const MineSpring& spring) {
    MineSpringOutcome outcome;
    if (!spring.canDamage || !mineLiesUnder(state, spring.mineId, spring.unitId)) {
        return outcome;
    }
    outcome.springs = true;
    // Camouflage puts the strike off without cancelling it, so both flags are then true.
    outcome.waitsForReveal = spring.unitCamouflaged;
    return outcome;
}

} // namespace kestrelmoor
