// The computer's ranking of an attack order's targets on unit records alone: no map, no node, no GL.
#include "src/rules/RankTargets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kestrelmoor::TargetRanking;

// A target passes an earlier one when it has less health, a key at least as high and, if the
// attacker has an attack, a damage factor at least as high. With healths 9, 5, 2 and all else
// equal, the order 1, 2, 3 becomes 3, 2, 1.
TEST(RankTargetsTest, WeakerTargetsOfAtLeastTheSameKeyAndDamageMoveAheadAndTheAimedOneLeadsThem) {
    struct Case {
        const char* name;
        // Targets 1, 2, 3 in list order, with these healths.
        int32_t health[3];
        int32_t keys[3];
        // Compared only when hasAttack is set: the factor 0.5 holds target 3 back in one case and
        // is ignored in the next.
        float factors[3];
        bool hasAttack;
        // -1 matches no target id, so no target is held in front.
        int32_t aimed;
        std::vector<int32_t> ranked;
    };
    const Case cases[] = {
        {"weakest first", {9, 5, 2}, {0, 0, 0}, {1, 1, 1}, true, -1, {3, 2, 1}},
        {"a higher key keeps its place", {9, 5, 2}, {5, 0, 0}, {1, 1, 1}, true, -1, {1, 3, 2}},
        {"a lower key does not pass", {9, 5, 2}, {0, 0, -1}, {1, 1, 1}, true, -1, {2, 1, 3}},
        {"a target hit less hard does not pass", {9, 5, 2}, {0, 0, 0}, {1, 1, 0.5f}, true, -1, {2, 1, 3}},
        {"without an attack the damage does not count", {9, 5, 2}, {0, 0, 0}, {1, 1, 0.5f}, false, -1,
         {3, 2, 1}},
        {"the aimed target is not passed", {9, 5, 2}, {0, 0, 0}, {1, 1, 1}, true, 1, {1, 3, 2}},
        {"equal health keeps the order", {4, 4, 4}, {0, 0, 0}, {1, 1, 1}, true, -1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrelmoor::BattleState state;
        TargetRanking ranking;
        ranking.aimedId = c.aimed;
        ranking.attackerHasAttack = c.hasAttack;
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t id = i + 1;
            state.addUnit(id).health = c.health[i];
            ranking.sortKeys[id] = c.keys[i];
            ranking.damageFactors[id] = c.factors[i];
            ids.push_back(id);
        }
        // Reorders ids in place.
        kestrelmoor::rankTargets(state, ranking, ids);
        EXPECT_EQ(ids, c.ranked);
    }
}

// Target 7 has no record and counts as health 0, which is below 5, so it moves ahead of target 1.
// Neither target has a key or a factor; both sides of those comparisons read zero, and equal
// values do not stop a pass. An empty list stays empty.
TEST(RankTargetsTest, ATargetWithoutRecordCountsAsWithoutHealthAndAbsentValuesReadZero) {
    kestrelmoor::BattleState state;
    state.addUnit(1).health = 5;
    TargetRanking ranking;
    ranking.attackerHasAttack = true;
    std::vector<int32_t> ids = {1, 7};
    kestrelmoor::rankTargets(state, ranking, ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 1}));
    std::vector<int32_t> none;
    kestrelmoor::rankTargets(state, ranking, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
