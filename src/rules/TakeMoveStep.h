#pragma once

// One step of a move on the battle's records: the unit pays the entered tile's cost in action points and,
// when it burns fuel, a step of fuel. The movement component walks every move through here, whoever
// ordered it (the player, the computer, the script or the replay). Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>

namespace kestrelmoor {

struct MoveStep {
    int32_t unitId = 0;
    // The type of the tile entered.
    int32_t tileType = 0;
    // One fuel a step: a type that uses fuel, not moved by the script.
    bool burnsFuel = false;
    int32_t maxFuel = 0;
    // A computer side's units never run dry: their fuel is set to the full tank instead.
    bool keepsTankFull = false;
};

struct MoveStepOutcome {
    // False without the unit's record: nothing was spent.
    bool taken = false;
    int32_t actionPointsSpent = 0;
    // Below 0 when a full tank was kept.
    int32_t fuelSpent = 0;
    // The step burnt fuel and none is left.
    bool outOfFuel = false;
};

// A tile the unit cannot enter (a negative cost, as a scripted move may take) costs nothing; action points
// and fuel do not go below 0.
MoveStepOutcome takeMoveStep(BattleState& state, const MoveStep& step);

} // namespace kestrelmoor
