/*
 * Orders an attack's targets by comparing priority key, health and damage factor pair by pair.
 */
#include "src/rules/RankTargets.h"

#include "src/util/InsertionSort.h"

namespace kestrelmoor {

namespace {

template <typename Value>
Value valueOf(const std::map<int32_t, Value>& values, int32_t id) {
    const auto found = values.find(id);
    return found == values.end() ? Value() : found->second;
}

} // namespace

void rankTargets(const BattleState& state, const TargetRanking& ranking, std::vector<int32_t>& targetIds) {
    const auto health = [&state](int32_t id) {
        const UnitState* unit = state.getUnit(id);
        return unit ? unit->health : 0;
    };
    // Two targets may each fail to pass the other, and not transitively so, which rules out
    // std::sort. The aimed unit too moves ahead only by passing the tests. With equal keys and
    // factors, health 3 goes ahead of 8.
    insertionSort(targetIds.begin(), targetIds.end(), [&](int32_t a, int32_t b) {
        if (b == ranking.aimedId || valueOf(ranking.sortKeys, a) < valueOf(ranking.sortKeys, b)) {
            return false;
        }
        if (health(a) >= health(b)) {
            return false;
        }
        return !ranking.attackerHasAttack ||
               valueOf(ranking.damageFactors, a) >= valueOf(ranking.damageFactors, b);
    });
}

} // namespace kestrelmoor
