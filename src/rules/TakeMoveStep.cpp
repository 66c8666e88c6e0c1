/*
 * Charges one step to the unit's record and reports the differences, so the caller needs no copy
 * of the old values.
 */
#include "src/rules/TakeMoveStep.h"

#include "src/rules/MapState.h"

#include <algorithm>

namespace kestrelmoor {

MoveStepOutcome takeMoveStep(BattleState& state, const MoveStep& step) {
    MoveStepOutcome outcome;
    UnitState* unit = state.getUnit(step.unitId);
    if (!unit) {
        return outcome;
    }
    outcome.taken = true;
    const int32_t cost = std::max(MapState::getTemplateMovementCost(unit->templateId, step.tileType), 0);
    // With 3 points and a cost of 5 the unit keeps 0 and 3 are reported as spent.
    const int32_t points = std::max(unit->actionPoints - cost, 0);
    outcome.actionPointsSpent = unit->actionPoints - points;
    unit->actionPoints = points;
    if (step.burnsFuel) {
        const int32_t full = std::max(step.maxFuel, 0);
        // A kept tank goes from 4 to a full 10 and reports -6 spent.
        const int32_t fuel = step.keepsTankFull ? full : std::clamp(unit->fuel - 1, 0, full);
        outcome.fuelSpent = unit->fuel - fuel;
        unit->fuel = fuel;
        outcome.outOfFuel = fuel <= 0;
    }
    return outcome;
}

} // namespace kestrelmoor
