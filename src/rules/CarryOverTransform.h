#pragma once

// What a transformed unit keeps of the unit it was made from: the action points left, up to its own most,
// and the attacks left. An additional unit (the old one stays) starts with its own attacks, never more than
// the old unit has left. The transform component gathers the attack counts, which the attack handlers keep.
// Main thread only.

#include "src/rules/BattleState.h"

#include <cstdint>

namespace kestrelmoor {

struct TransformCarryOver {
    // The ids the state holds the two records under: a transformation in place gives the made unit the old
    // one's id, so the caller keys them apart.
    int32_t oldId = 0;
    int32_t madeId = 0;
    int32_t madeMaxActionPoints = 0;
    // Attacks are carried only between two units that both attack.
    bool bothAttack = false;
    int32_t oldAttacksLeft = 0;
    int32_t madeAttacksLeft = 0;
    bool additional = false;
};

struct TransformCarryOverOutcome {
    // False without both records: nothing was carried.
    bool carried = false;
    bool attacksSet = false;
    int32_t attacksLeft = 0;
};

// Sets the made unit's action points on its record.
TransformCarryOverOutcome carryOverTransform(BattleState& state, const TransformCarryOver& carry);

} // namespace kestrelmoor
