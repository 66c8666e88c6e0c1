#pragma once

// The computer's choice among the targets of an attack order, on the battle's records: which it fires at
// first. The attack order gathers the priorities the scripts and defend orders set and the attacker's
// damage against each target's kind. Main thread only.

#include "src/rules/BattleState.h"
#include "src/rules/TileState.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

struct TargetRanking {
    // The order's own target unit, which nothing passes; TileState::kNoUnit for none.
    int32_t aimedId = TileState::kNoUnit;
    // By unit id: the highest of the target's priorities; an absent id reads 0.
    std::map<int32_t, int32_t> sortKeys;
    // Without an attack the damage does not count.
    bool attackerHasAttack = false;
    // By unit id: the attacker's damage factor against the target's kind; an absent id reads 0.
    std::map<int32_t, float> damageFactors;
};

// Reorders the ids: a target moves ahead of one before it when that one is not the order's own target,
// its key is at least as high, its health is lower and the attacker hits it at least as hard. Pairs that
// do not compare keep their order. A unit without record counts as without health.
void rankTargets(const BattleState& state, const TargetRanking& ranking, std::vector<int32_t>& targetIds);

} // namespace kestrelmoor
