/*
 * Tests the computer player's memory of units: where each was last known to stand, which cells it
 * threatens from there, and which unit leads each squad. The fixture makes a map and sizes the
 * memory's grid from it. The tests then remember, move, forget or refresh units and read the whole
 * grid back, comparing the cells that name a unit with a ring worked out from hex distances. A
 * unit's known place and its threat entries must appear and vanish together, and the reference
 * counts show whether they do.
 */
#include "src/players/AiData.h"

#include "src/rules/HexGrid.h"
#include "support/AiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using kestrelmoor::AiData;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

using Places = std::set<std::pair<int32_t, int32_t>>;

class AiDataTest : public kmtest::AiFixture {
protected:
    // The map has to exist before setupGrid, which takes the grid from it. A test that makes
    // another map must create and set up new data as well.
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap();
        data = AiData::create();
        data->setupGrid(map);
    }

    // Every cell whose threat list names the unit.
    Places threatenedBy(const Unit* unit) const {
        Places places;
        for (int32_t column = 0; column < data->getWidth(); ++column) {
            for (int32_t row = 0; row < data->getHeight(); ++row) {
                const std::vector<Unit*> threats = data->getThreats(column, row);
                if (std::find(threats.begin(), threats.end(), unit) != threats.end()) {
                    places.emplace(column, row);
                }
            }
        }
        return places;
    }

    // Builds the expected answer independently of the threat code: cells whose distance lies from
    // inner to outer, both included, cut off at the edge of the grid. With inner 1 and outer 0 no
    // distance fits, which is how the cases ask for an empty set.
    Places ringBetween(int32_t column, int32_t row, int32_t inner, int32_t outer) const {
        Places places;
        for (int32_t c = 0; c < data->getWidth(); ++c) {
            for (int32_t r = 0; r < data->getHeight(); ++r) {
                const int distance = kestrelmoor::getHexDistance(column, row, c, r);
                if (distance >= inner && distance <= outer) {
                    places.emplace(c, r);
                }
            }
        }
        return places;
    }

    AiData* data = nullptr;
};

// Remembers a unit at (5, 4) and compares its threatened cells with the ring of its attack range,
// then forgets it and expects both the place and the threats to be gone.
TEST_F(AiDataTest, RememberedUnitsThreatenTheRingOfTheirAttack) {
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t inner;
        int32_t outer;
    };
    const Case cases[] = {
        {"artillery 2..3 spares its own and the adjacent tiles", kAiArtillery, 2, 3},
        {"tank 1..1", kAiTank, 1, 1},
        {"range 0 threatens nothing", kAiMine, 1, 0},
        {"no attack threatens nothing", kAiDepot, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestUnit* unit = armedUnit(test.templateId, me, 5, 4);
        data->rememberUnit(unit);
        EXPECT_EQ(data->getKnownUnit(5, 4), unit);
        EXPECT_EQ(threatenedBy(unit), ringBetween(5, 4, test.inner, test.outer));
        data->forgetUnit(unit);
        EXPECT_EQ(data->getKnownUnit(5, 4), nullptr);
        EXPECT_TRUE(threatenedBy(unit).empty());
        // Forgetting clears the memory only; the unit still stands on the map and must leave the
        // tile before the next case uses it.
        tile(5, 4)->removeUnit(unit);
    }
}

TEST_F(AiDataTest, DirectFireThreatensOnlyTilesInLineOfFire) {
    makeAiMap({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0",
               "0 0 0 0 0 2 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    // The data from SetUp was set up for the earlier map and knows nothing of the rock, so it is
    // made anew.
    data = AiData::create();
    data->setupGrid(map);
    // Rows are listed top first: the rock stands on row 3, right of the rifle on row 3.
    ASSERT_TRUE(tile(5, 3)->blocksFire());
    TestUnit* rifle = armedUnit(kAiRifle, me, 4, 3);
    data->rememberUnit(rifle);
    const Places threatened = threatenedBy(rifle);
    // The rifle at (4, 3) reaches two tiles. The rock at (5, 3) lies between it and (6, 3), while
    // (2, 3), equally far on the open side, stays threatened.
    EXPECT_EQ(threatened.count({6, 3}), 0u) << "behind the rock";
    EXPECT_EQ(threatened.count({3, 3}), 1u);
    EXPECT_EQ(threatened.count({2, 3}), 1u);
    // Compares sizes only: some of the full ring 1..2 must be missing, without fixing which other
    // tiles the rock shadows.
    EXPECT_LT(threatened.size(), ringBetween(4, 3, 1, 2).size());
}

// A unit has one remembered place and a cell holds one remembered unit. Breaking either rule would
// leave stale threats behind, so the full threat set is checked after each step.
TEST_F(AiDataTest, RememberingAgainMovesTheUnitAndATakenTileForgetsItsOldOccupant) {
    TestUnit* first = armedUnit(kAiTank, me, 2, 2);
    TestUnit* second = armedUnit(kAiArtillery, me, 7, 5);
    data->rememberUnit(first);
    data->rememberUnit(second);
    // The first moves: its old tile and threats go before the new ones are filled.
    first->setMapPosition(3, 5);
    // Changing the position does not touch the memory; this call is what moves the entries.
    data->rememberUnit(first);
    EXPECT_EQ(data->getKnownUnit(2, 2), nullptr);
    EXPECT_EQ(data->getKnownUnit(3, 5), first);
    EXPECT_EQ(threatenedBy(first), ringBetween(3, 5, 1, 1));
    // The second is seen where the first was last seen: the first is forgotten everywhere.
    second->setMapPosition(3, 5);
    data->rememberUnit(second);
    EXPECT_EQ(data->getKnownUnit(3, 5), second);
    EXPECT_TRUE(threatenedBy(first).empty());
    EXPECT_EQ(threatenedBy(second), ringBetween(3, 5, 2, 3));
}

// Calls that must leave the memory unchanged: a unit without an owner, a null unit, cells outside
// the grid, a repeated threat, and data that has no grid.
TEST_F(AiDataTest, NeutralOrMissingUnitsAndCellsOffTheGridAreIgnored) {
    TestUnit* neutral = armedUnit(kAiTank, nullptr, 1, 1);
    data->rememberUnit(neutral);
    data->rememberUnit(nullptr);
    EXPECT_EQ(data->getKnownUnit(1, 1), nullptr);
    TestUnit* tank = armedUnit(kAiTank, me, 0, 0);
    // One step beyond each edge of the 10 by 8 grid: valid columns end at 9 and valid rows at 7.
    for (const std::pair<int32_t, int32_t> place : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 8}}) {
        data->addThreat(tank, place.first, place.second);
        EXPECT_TRUE(data->getThreats(place.first, place.second).empty());
        EXPECT_EQ(data->getKnownUnit(place.first, place.second), nullptr);
    }
    data->addThreat(tank, 4, 4);
    data->addThreat(tank, 4, 4);
    EXPECT_EQ(data->getThreats(4, 4), std::vector<Unit*>{tank}) << "listed once per cell";
    // Never given a grid, so it has no cells; adding, remembering and refreshing must all cope
    // with that.
    AiData* empty = AiData::create();
    empty->addThreat(tank, 0, 0);
    empty->rememberUnit(tank);
    empty->refresh();
    EXPECT_TRUE(empty->getThreats(0, 0).empty());
}

// Counts references: one for the known place plus one for each threatened cell. At (4, 4) the
// tank's range of 1 covers six neighbours, so the count rises by 7.
TEST_F(AiDataTest, EveryEntryHoldsOneReferenceUntilForgotten) {
    TestUnit* tank = armedUnit(kAiTank, me, 4, 4);
    const uint32_t before = tank->retainCount();
    data->rememberUnit(tank);
    EXPECT_EQ(tank->retainCount(), before + 1 + threatenedBy(tank).size());
    data->rememberUnit(tank);
    // The same total again: remembering twice must release the old entries, or the count would
    // climb with each call.
    EXPECT_EQ(tank->retainCount(), before + 1 + threatenedBy(tank).size());
    data->forgetUnit(tank);
    EXPECT_EQ(tank->retainCount(), before);
}

// All three units are remembered first. Refresh then drops the one whose tile is seen and the one
// that has died, leaving just the living unit in the fog.
TEST_F(AiDataTest, RefreshForgetsWhatIsSeenAndTheDeadButKeepsLivingUnitsInTheFog) {
    TestUnit* seen = armedUnit(kAiTank, me, 1, 1);
    TestUnit* fogged = armedUnit(kAiTank, me, 6, 6);
    TestUnit* foggedDead = armedUnit(kAiTank, me, 8, 2);
    // Only this tile gets viewers; the other two units stay out of sight.
    tile(1, 1)->changeViewers(false, false);
    for (TestUnit* unit : {seen, fogged, foggedDead}) {
        data->rememberUnit(unit);
    }
    // Killed after it was remembered and still in the fog, so its death alone can be the reason
    // for its removal.
    foggedDead->setHealth(0);
    data->refresh();
    EXPECT_EQ(data->getKnownUnit(1, 1), nullptr);
    EXPECT_TRUE(threatenedBy(seen).empty());
    EXPECT_EQ(data->getKnownUnit(6, 6), fogged);
    EXPECT_FALSE(threatenedBy(fogged).empty());
    EXPECT_EQ(data->getKnownUnit(8, 2), nullptr);
    EXPECT_TRUE(threatenedBy(foggedDead).empty());
}

// Ids are set as 7, then 2, but must be listed as 2, then 7. An unknown or erased id gives null.
TEST_F(AiDataTest, SquadTableListsLeadersInAscendingId) {
    TestUnit* a = armedUnit(kAiTank, enemy, 1, 1);
    TestUnit* b = armedUnit(kAiTank, enemy, 2, 1);
    data->setSquadLeader(7, a);
    data->setSquadLeader(2, b);
    EXPECT_EQ(data->getSquadLeader(7), a);
    EXPECT_EQ(data->getSquadLeader(3), nullptr);
    std::vector<int32_t> ids;
    for (const auto& entry : data->getSquads()) {
        ids.push_back(entry.first);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 7}));
    data->eraseSquad(2);
    EXPECT_EQ(data->getSquadLeader(2), nullptr);
}

} // namespace
