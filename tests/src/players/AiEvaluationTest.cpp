/*
 * Tests how the computer player judges tiles and targets and how it spreads a squad over a move's
 * destination. The first fixture works on a small mixed map and checks tile scores, the choice of
 * the best tile, where units can stand or unload, capturing and detection. The second gives squads
 * of the computer a memory and checks the tile planMove assigns to each unit. The two belong
 * together, since planning with cover relies on the scores tested first. In both, the computer's
 * side is the one called enemy, and me is its opponent.
 */
#include "src/players/AiEvaluation.h"

#include "src/combat/CombatRules.h"
#include "src/map/HexTile.h"
#include "src/players/AiData.h"
#include "src/players/MoveOrder.h"
#include "src/rules/HexGrid.h"
#include "src/units/ShipComponent.h"
#include "support/AiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using kestrelmoor::AiData;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

// Ground codes for the map made by grassWith. The landing test further down writes the same 1 and
// 5 out as plain numbers.
constexpr int32_t kWater = 1;
constexpr int32_t kCoast = 5;
// The layer given to placeUnit for ships, so that they do not end up on the ground layer.
constexpr int32_t kSurfaceLayer = 2;

class AiEvaluationTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        // Everything else is grass, which scores 0. The tests below use these four tiles by their
        // coordinates: forest at (1, 1) and (4, 1), hill at (2, 1), water at (3, 1).
        makeAiMap(grassWith({{1, 1, kForest}, {2, 1, kHill}, {3, 1, kWater}, {4, 1, kForest}}));
        data = AiData::create();
        data->setupGrid(map);
    }

    AiData* data = nullptr;
};

// Takes the scores apart by unit. On the forest the tile's modifiers give 15 to any of the three,
// which is all the artillery gets; the scout adds 15 for hiding, making 30, and the tank 30 for
// fortifying, making 45. On the hill the tank has its 30 alone and the scout nothing.
TEST_F(AiEvaluationTest, TerrainScoresAddCoverTheUnitCanUseAndTheTilesModifiers) {
    struct Case {
        int32_t templateId;
        int32_t column;
        int32_t row;
        int32_t simple;
        // The simple score plus 5 for each point of the tile's value: 45 becomes 50 on the forest
        // with value 1, and 30 becomes 40 on the hill with value 2.
        int32_t withValue;
    };
    // Forest: 15 + 10 x 1.5 - 10 + 20 - 20 x 0.5 with value 1; hill: fortify only, value 2.
    const Case cases[] = {
        {kAiTank, 0, 0, 0, 0},     {kAiTank, 1, 1, 45, 50},  {kAiTank, 2, 1, 30, 40},
        {kAiScout, 0, 0, 0, 0},    {kAiScout, 1, 1, 30, 35}, {kAiScout, 2, 1, 0, 10},
        {kAiArtillery, 1, 1, 15, 20},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "type " << test.templateId << " on " << test.column << "," << test.row);
        // The unit stays at (8, 6) while other tiles are scored for it, so scoring does not need
        // it to stand there.
        TestUnit* unit = armedUnit(test.templateId, enemy, 8, 6);
        EXPECT_EQ(kestrelmoor::scoreTileSimple(tile(test.column, test.row), unit), test.simple);
        EXPECT_EQ(kestrelmoor::scoreTile(tile(test.column, test.row), unit, data), test.withValue);
        tile(8, 6)->removeUnit(unit);
    }
}

// Threats are all or nothing: their damage is added up, costs nothing below 100 and exactly 100
// from there on. The tile is grass, so the score shows the threats alone.
TEST_F(AiEvaluationTest, ThreatsCostTheTileOnlyOnceTheirDamageReachesFullHealth) {
    TestUnit* unit = armedUnit(kAiTank, enemy, 6, 4);
    std::vector<TestUnit*> guns;
    for (int32_t i = 0; i < 4; ++i) {
        guns.push_back(armedUnit(kAiArtillery, me, i, 7));
    }
    TestUnit* tank = armedUnit(kAiTank, me, 5, 7);
    TestUnit* rifle = armedUnit(kAiRifle, me, 7, 7);
    // Lowers the rifle's damage from 10 to 9, which puts the sum one short: 4 x 20 + 10 + 9 = 99.
    rifle->setHealth(90);
    // Fatal checks of the damage values the sums rest on. Should the combat rules change, the test
    // stops here and not with a puzzling score.
    ASSERT_EQ(kestrelmoor::calculateDamage(guns[0], unit, false, false), 20);
    ASSERT_EQ(kestrelmoor::calculateDamage(tank, unit, false, false), 10);
    ASSERT_EQ(kestrelmoor::calculateDamage(rifle, unit, false, false), 9);
    for (Unit* threat : {static_cast<Unit*>(guns[0]), static_cast<Unit*>(guns[1]), static_cast<Unit*>(guns[2]),
                         static_cast<Unit*>(guns[3]), static_cast<Unit*>(tank), static_cast<Unit*>(rifle)}) {
        // Entered by hand, so the tile counts as threatened whether or not these units could reach
        // it from where they stand.
        data->addThreat(threat, 6, 5);
    }
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), 0) << "99 of 100";
    rifle->setHealth(100);
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), -100) << "100 of 100";
    guns[0]->setHealth(100);
    // A fifth gun brings the sum to 120, yet the cost stays at 100.
    data->addThreat(armedUnit(kAiArtillery, me, 8, 7), 6, 5);
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), -100) << "capped";
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, nullptr), 0) << "without a memory no threats";
}

// Compares the same five guns on a forest tile and a grass tile. The scout ignores distant fire
// only where the terrain hides it; close fire counts there too.
TEST_F(AiEvaluationTest, AUnitHidingOnCamouflageTerrainFearsOnlyEnemiesNextToIt) {
    TestUnit* scout = armedUnit(kAiScout, enemy, 4, 2);
    std::vector<TestUnit*> far;
    for (int32_t i = 0; i < 5; ++i) {
        far.push_back(armedUnit(kAiArtillery, me, i, 7));
        data->addThreat(far.back(), 4, 1);
        data->addThreat(far.back(), 6, 2);
    }
    // 5 x 20 from afar: ignored on the forest, counted on grass.
    EXPECT_EQ(kestrelmoor::scoreTile(tile(4, 1), scout, data), 35);
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 2), scout, data), -100);
    // The same fire from next to the scout counts on the forest too.
    for (TestUnit* gun : far) {
        // The threat lists are not filled again: the guns' positions are read at scoring time. At
        // (4, 3) they are one step from the scout at (4, 2) but two from the scored tile (4, 1).
        gun->setMapPosition(4, 3);
    }
    EXPECT_EQ(kestrelmoor::scoreTile(tile(4, 1), scout, data), 35 - 100);
}

// Checks which tile wins, including ties and the special place of the tile the unit already stands
// on. All cases share one tank at (0, 0).
TEST_F(AiEvaluationTest, BestTileTakesTheFirstHighestScoreAmongTilesTheUnitCanStandOn) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    armedUnit(kAiTank, me, 4, 1);
    // In order: grass 0, water, the forest taken by the other tank, hill 40, free forest 50, grass
    // 0. The best tile is neither first nor last, so the result cannot come from position alone.
    const std::vector<HexTile*> list = {tile(0, 1), tile(3, 1), tile(4, 1), tile(2, 1), tile(1, 1), tile(5, 1)};
    struct Case {
        const char* name;
        std::vector<HexTile*> tiles;
        int32_t mode;
        // When false, the two scoring modes judge the unit's own tile before the list. An equal
        // tile later on does not replace it, so at 0 against 0 the unit stays where it is.
        bool excludeCurrent;
        HexTile* expected;
    };
    const Case cases[] = {
        {"forest beats hill; water and the taken forest are skipped", list, kestrelmoor::kScoreWithThreats, false,
         tile(1, 1)},
        {"simple mode alike", list, kestrelmoor::kScoreSimple, false, tile(1, 1)},
        {"any other mode: the first tile it can stand on", list, 7, false, tile(0, 1)},
        {"nothing it can stand on", {tile(3, 1), tile(4, 1)}, kestrelmoor::kScoreWithThreats, false, nullptr},
        {"its own tile wins a tie wherever it is listed", {tile(5, 1), tile(0, 0)}, kestrelmoor::kScoreWithThreats,
         false, tile(0, 0)},
        {"excluded, it counts in list order only", {tile(5, 1), tile(0, 0)}, kestrelmoor::kScoreWithThreats, true,
         tile(5, 1)},
        {"other modes do not score the own tile first", {tile(5, 1), tile(0, 0)}, 7, false, tile(5, 1)},
        {"empty list", {}, kestrelmoor::kScoreWithThreats, false, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(kestrelmoor::bestTile(test.tiles, tank, data, test.mode, test.excludeCurrent), test.expected);
    }
}

TEST_F(AiEvaluationTest, StandingNeedsPassableTerrainAFreeLayerOrTheUnitsOwnTile) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    armedUnit(kAiTank, me, 6, 6);
    TestUnit* remembered = armedUnit(kAiTank, me, 7, 6);
    data->rememberUnit(remembered);
    // Takes the unit off the map but not out of the memory, so that only the remembered entry can
    // make the tile count as taken.
    tile(7, 6)->removeUnit(remembered);
    TestUnit* longGun = armedUnit(kAiLongGun, enemy, 8, 3);
    struct Case {
        const char* name;
        Unit* unit;
        int32_t column;
        int32_t row;
        bool expected;
    };
    const Case cases[] = {
        {"grass", tank, 1, 0, true},
        {"water", tank, 3, 1, false},
        {"a unit on its layer", tank, 6, 6, false},
        {"a unit the computer remembers there", tank, 7, 6, false},
        {"its own tile", tank, 0, 0, true},
        {"a long unit in some rotation", longGun, 5, 4, true},
        {"a long unit hemmed in by water", longGun, 3, 1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(kestrelmoor::canStandOn(tile(test.column, test.row), test.unit, data), test.expected);
    }
    // The same tile without a memory is free, which shows that the refusal in the table came from
    // the remembered unit.
    EXPECT_TRUE(kestrelmoor::canStandOn(tile(7, 6), tank, nullptr)) << "forgotten without a memory";
}

// Ground units and surface ships block each other in both directions, while a unit on the aircraft
// layer blocks neither the ground nor itself.
TEST_F(AiEvaluationTest, TilesBlockUnitsSharingTheirLayerButNeverForOwnMines) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    TestUnit* boat = placeUnit(kAiTransport, enemy, 0, 2, kSurfaceLayer);
    armedUnit(kAiTank, me, 5, 5);
    placeUnit(kAiTransport, me, 6, 5, kSurfaceLayer);
    placeUnit(kAiTank, me, 7, 5, kAircraftLayer);
    mineAt(me, 8, 5, kAiMine);
    mineAt(enemy, 9, 5, kAiMine);
    // Stands on the mine of the tank's own side. At (5, 5) such an opponent blocks the tile; here
    // the own mine takes precedence and the tile counts as open.
    armedUnit(kAiTank, me, 9, 5);
    struct Case {
        const char* name;
        Unit* unit;
        int32_t column;
        int32_t row;
        bool expected;
    };
    const Case cases[] = {
        {"empty", tank, 4, 4, false},
        {"a ground unit", tank, 5, 5, true},
        {"a surface ship and ground", tank, 6, 5, true},
        {"ground and a surface ship", boat, 5, 5, true},
        {"the air above", tank, 7, 5, false},
        {"an enemy mine alone", tank, 8, 5, false},
        {"own mine under an enemy", tank, 9, 5, false},
        {"itself", tank, 0, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(kestrelmoor::isTileBlockedFor(test.unit, tile(test.column, test.row)), test.expected);
    }
    // A null tile counts as not blocked, so callers must check for a missing tile themselves.
    EXPECT_FALSE(kestrelmoor::isTileBlockedFor(tank, nullptr));
}

// Both tiles are coast and differ only in their surroundings: (1, 1) has water on all sides, (5,
// 5) has grass.
TEST_F(AiEvaluationTest, ATransporterUnloadsNearATileOnlyWhereItsFirstCargoCanStand) {
    makeAiMap(grassWith({{0, 0, kWater}, {1, 0, kWater}, {2, 0, kWater}, {0, 1, kWater}, {1, 1, kCoast},
                         {2, 1, kWater}, {0, 2, kWater}, {1, 2, kWater}, {2, 2, kWater}, {5, 5, kCoast}}));
    TestUnit* ship = transportAt(enemy, 1, 1);
    // With no cargo there is nothing that needs ground to stand on, so the same tile passes that
    // fails once a tank is aboard.
    EXPECT_TRUE(kestrelmoor::canUnloadNear(ship, tile(1, 1))) << "empty";
    TestUnit* cargo = placeUnit(kAiTank, enemy, 9, 7);
    // The cargo must leave its tile before it goes aboard, or it would be on the map and in the
    // ship at once.
    tile(9, 7)->removeUnit(cargo);
    ship->getTransportComponent()->addUnit(cargo);
    EXPECT_FALSE(kestrelmoor::canUnloadNear(ship, tile(1, 1))) << "water all round";
    EXPECT_TRUE(kestrelmoor::canUnloadNear(ship, tile(5, 5)));
    EXPECT_TRUE(kestrelmoor::canUnloadNear(nullptr, tile(5, 5)));
}

// The question is asked for the side of the asking unit: does one of its units stand next to the
// object? The asking tank itself is far away and does not count.
TEST_F(AiEvaluationTest, CapturableObjectsAreAttendedByAnyUnitOfTheSideNextToThem) {
    TestUnit* depot = armedUnit(kAiDepot, me, 5, 4);
    TestUnit* asking = armedUnit(kAiTank, enemy, 0, 0);
    EXPECT_TRUE(kestrelmoor::isCaptureUnattended(depot, asking));
    EXPECT_EQ(kestrelmoor::strongestCapturer(depot, asking), nullptr);
    armedUnit(kAiTank, me, 5, 5);
    EXPECT_TRUE(kestrelmoor::isCaptureUnattended(depot, asking)) << "the other side does not count";
    TestUnit* first = armedUnit(kAiTank, enemy, 4, 4);
    TestUnit* second = armedUnit(kAiScout, enemy, 6, 4);
    EXPECT_FALSE(kestrelmoor::isCaptureUnattended(depot, asking));
    EXPECT_NE(kestrelmoor::strongestCapturer(depot, asking), nullptr);
    const Unit* strongest = kestrelmoor::strongestCapturer(depot, asking);
    // Both have the same health, so either is right; the test does not depend on the order in
    // which neighbours are searched.
    EXPECT_TRUE(strongest == first || strongest == second) << "equal health: the first found";
    TestUnit* tankTarget = armedUnit(kAiTank, me, 8, 6);
    // False also covers targets that cannot be captured and a null target, so it does not prove
    // that somebody is attending.
    EXPECT_FALSE(kestrelmoor::isCaptureUnattended(tankTarget, asking)) << "not capturable";
    EXPECT_FALSE(kestrelmoor::isCaptureUnattended(nullptr, asking));
    EXPECT_EQ(kestrelmoor::strongestCapturer(tankTarget, asking), nullptr);
}

// The tank's result follows the camouflage flag alone, whatever the fog or the forced visibility.
// The bunker, which cannot move, is stopped by fog too but does see a camouflaged target that is
// forced visible.
TEST_F(AiEvaluationTest, MobileAttackersSeeThroughFogButNotThroughHiding) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    TestUnit* bunker = armedUnit(kAiBunker, enemy, 1, 0);
    TestUnit* target = armedUnit(kAiTank, me, 5, 5);
    struct Case {
        const char* name;
        bool fog;
        bool camouflage;
        bool forcedVisible;
        bool mobileDetects;
        bool fixedDetects;
    };
    const Case cases[] = {
        {"in plain sight", false, false, false, true, true},
        {"in the fog", true, false, false, true, false},
        {"camouflaged", false, true, false, false, false},
        {"camouflaged but forced visible", false, true, true, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All three states are set in each case, so nothing is left over from the case before.
        target->setHiddenByFog(test.fog, 0.0f);
        target->setHiddenByCamouflage(test.camouflage);
        target->setForcedVisible(test.forcedVisible, 0.0f);
        EXPECT_EQ(kestrelmoor::canDetect(tank, target), test.mobileDetects);
        EXPECT_EQ(kestrelmoor::canDetect(bunker, target), test.fixedDetects);
    }
}

} // namespace

namespace {

using kestrelmoor::MovePlan;
using kestrelmoor::MoveOrder;

// Fixture for planMove, whose result maps unit ids to tiles. A unit may be missing from it, and
// some tests below expect just that, so they ask with count; at throws for a missing id and fails
// the test.
class MovePlanTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap();
    }

    // A squad of the computer, the first unit leading, with its memory.
    std::vector<TestUnit*> squadOf(const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& units) {
        std::vector<TestUnit*> made;
        for (const auto& [type, place] : units) {
            made.push_back(armedUnit(type, enemy, place.first, place.second));
        }
        makeSquad(1, made);
        giveMemory(made);
        return made;
    }

    // The placement selects the way planMove fills the area. The tests use 0 for an ordinary move,
    // 1 for guarding, 2 for firing positions, 3 for landing and 4 for occupying.
    static MoveOrder* orderTo(HexTile* target, int32_t radius, bool individual, int32_t placement) {
        MoveOrder* order = MoveOrder::create(target, -1, radius, individual);
        order->setPlacement(placement);
        return order;
    }

    // Both tiles are dereferenced, so tests first make sure that a planned tile is not null.
    static int32_t distance(const HexTile* a, const HexTile* b) {
        return kestrelmoor::getHexDistance(a->getMapPositionX(), a->getMapPositionY(), b->getMapPositionX(),
                                           b->getMapPositionY());
    }
};

// The leader goes to the target itself and the others gather around it. The leader counts towards
// the size: with three members there are four units and radius 1, with four members five units and
// radius 2. A single long unit is enough for radius 2.
TEST_F(MovePlanTest, ASquadKeptTogetherGathersInRingsSizedByItsNumberAndItsLargestUnit) {
    struct Case {
        const char* name;
        std::vector<int32_t> memberTypes;
        int32_t formationRadius;
    };
    const Case cases[] = {
        {"four single-tile units fill one ring", {kAiTank, kAiTank, kAiTank}, 1},
        {"a fifth needs a second ring", {kAiTank, kAiTank, kAiTank, kAiTank}, 2},
        {"a unit of three tiles doubles the spacing", {kAiLongGun}, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> units = {{kAiTank, {4, 3}}};
        for (size_t i = 0; i < test.memberTypes.size(); ++i) {
            // The members start in column 9, away from the leader, one per row from row 1 on.
            units.push_back({test.memberTypes[i], {9, static_cast<int32_t>(1 + i)}});
        }
        const std::vector<TestUnit*> squad = squadOf(units);
        const MovePlan plan = kestrelmoor::planMove(tile(5, 3), 0, squad.front(), orderTo(tile(5, 3), 0, false, 0));
        ASSERT_EQ(plan.size(), squad.size());
        EXPECT_EQ(plan.at(squad.front()->getId()), tile(5, 3));
        int32_t farthest = 0;
        std::set<const HexTile*> taken;
        for (size_t i = 1; i < squad.size(); ++i) {
            const HexTile* planned = plan.at(squad[i]->getId());
            ASSERT_NE(planned, nullptr);
            EXPECT_NE(planned, tile(5, 3));
            // insert reports false if the tile is in the set already, which exposes two units sent
            // to one place.
            EXPECT_TRUE(taken.insert(planned).second) << "one tile per unit";
            farthest = std::max(farthest, distance(planned, tile(5, 3)));
        }
        EXPECT_EQ(farthest, test.formationRadius) << "members far off take the ring's tiles nearest them";
    }
}

// The target is eight steps away, but the artillery covers only two per turn. The gathering point
// is therefore (2, 3), two steps from the leader's start at (0, 3), and the member gets a tile
// beside it.
TEST_F(MovePlanTest, ASquadKeptTogetherGathersWhereTheSlowestUnitCanFollowTheLeader) {
    // Tanks have 4 points, the artillery 2: the members gather two steps along the leader's way.
    const std::vector<TestUnit*> squad = squadOf({{kAiTank, {0, 3}}, {kAiArtillery, {0, 5}}});
    const MovePlan plan = kestrelmoor::planMove(tile(8, 3), 0, squad.front(), orderTo(tile(8, 3), 0, false, 0));
    EXPECT_EQ(plan.at(squad[0]->getId()), tile(8, 3));
    const HexTile* member = plan.at(squad[1]->getId());
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(distance(member, tile(2, 3)), 1) << "next to the point the artillery's 2 points reach";
}

// A radius of 0 leaves a single tile, which the leader takes. What the other two get depends on
// how tiles are chosen: their own tile when the nearest is sought, no entry when the best is.
TEST_F(MovePlanTest, SpreadUnitsNeverShareATileAndKeepTheirOwnOrGetNoneWhenTheAreaRunsOut) {
    struct Case {
        const char* name;
        bool cover;
    };
    for (const Case& test : {Case{"nearest tiles", false}, Case{"best tiles", true}}) {
        SCOPED_TRACE(test.name);
        makeAiMap();
        const std::vector<TestUnit*> squad = squadOf({{kAiTank, {0, 0}}, {kAiTank, {1, 0}}, {kAiTank, {2, 0}}});
        MoveOrder* order = orderTo(tile(5, 5), 0, false, 0);
        // With this flag off the units are spread one by one; the gathering tests above leave the
        // order's flags as created.
        order->disableFlag(4);
        if (test.cover) {
            order->enableFlag(2);
        }
        const MovePlan plan = kestrelmoor::planMove(tile(5, 5), 0, squad.front(), order);
        EXPECT_EQ(plan.at(squad[0]->getId()), tile(5, 5));
        for (size_t i = 1; i < squad.size(); ++i) {
            if (test.cover) {
                // No entry at all, rather than a null or the unit's own tile, so code that reads a
                // plan has to allow for a missing id.
                EXPECT_EQ(plan.count(squad[i]->getId()), 0u);
            } else {
                EXPECT_EQ(plan.at(squad[i]->getId()), squad[i]->getTile());
            }
        }
    }
}

// Plans the same move twice. The unit at (1, 3) first takes (2, 3), the nearest tile within 2 of
// the target. With flag 2 set it goes to the forest at (6, 3), also within 2 of the target but
// five steps from the unit.
TEST_F(MovePlanTest, SeekingCoverPrefersTheBestScoredTileToTheNearest) {
    makeAiMap(grassWith({{6, 3, kForest}}));
    const std::vector<TestUnit*> squad = squadOf({{kAiTank, {1, 3}}});
    MoveOrder* order = orderTo(tile(4, 3), 2, true, 0);
    EXPECT_EQ(kestrelmoor::planMove(tile(4, 3), 2, squad.front(), order).at(squad[0]->getId()), tile(2, 3));
    order->enableFlag(2);
    EXPECT_EQ(kestrelmoor::planMove(tile(4, 3), 2, squad.front(), order).at(squad[0]->getId()), tile(6, 3));
}

// With nobody next to the depot, the first unit of the squad is posted there and made unavailable;
// the second gets another tile and stays free.
TEST_F(MovePlanTest, GuardingAnUnattendedObjectPostsTheFirstUnitNextToItForGood) {
    TestUnit* depot = armedUnit(kAiDepot, enemy, 5, 4);
    const std::vector<TestUnit*> squad = squadOf({{kAiTank, {1, 4}}, {kAiTank, {1, 2}}});
    const MovePlan plan = kestrelmoor::planMove(tile(5, 4), 2, squad.front(), orderTo(tile(5, 4), 2, false, 1));
    const HexTile* post = plan.at(squad[0]->getId());
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(distance(post, depot->getTile()), 1);
    // The leader's availability is kept in its leader component, that of the others in their
    // member component, hence the two getters.
    EXPECT_FALSE(squad[0]->getSquadLeaderComponent()->isAvailable()) << "the guard never pursues";
    EXPECT_NE(plan.at(squad[1]->getId()), post);
    EXPECT_TRUE(squad[1]->getSquadMemberComponent()->isAvailable());
}

// The second unit already stands beside the depot at (6, 4). It becomes the guard without an entry
// in the plan, so the leader is planned as usual and stays available.
TEST_F(MovePlanTest, AnOwnUnitAlreadyNextToTheObjectStaysAsItsGuardWithoutAPlannedTile) {
    armedUnit(kAiDepot, enemy, 5, 4);
    const std::vector<TestUnit*> squad = squadOf({{kAiTank, {1, 4}}, {kAiTank, {6, 4}}});
    const MovePlan plan = kestrelmoor::planMove(tile(5, 4), 2, squad.front(), orderTo(tile(5, 4), 2, false, 1));
    EXPECT_EQ(plan.count(squad[1]->getId()), 0u);
    EXPECT_FALSE(squad[1]->getSquadMemberComponent()->isAvailable());
    EXPECT_EQ(plan.count(squad[0]->getId()), 1u);
    EXPECT_TRUE(squad[0]->getSquadLeaderComponent()->isAvailable());
}

TEST_F(MovePlanTest, FiringPositionsKeepBeyondTheMinimumRangeAndOnlyForOneUnit) {
    armedUnit(kAiTank, me, 6, 3);
    const std::vector<TestUnit*> squad = squadOf({{kAiArtillery, {1, 3}}});
    // Planned for the squad as a whole, placement 2 gives an empty plan; the same order for an
    // individual unit gives a tile.
    EXPECT_TRUE(kestrelmoor::planMove(tile(6, 3), 0, squad.front(), orderTo(tile(6, 3), 0, false, 2)).empty());
    // Range 3 widens the area to 2 around the target; the nearest tile farther than 2 from the artillery.
    const HexTile* chosen =
        kestrelmoor::planMove(tile(6, 3), 0, squad.front(), orderTo(tile(6, 3), 0, true, 2)).at(squad[0]->getId());
    ASSERT_NE(chosen, nullptr);
    // From (1, 3) a tile three steps away, such as (4, 3), is the nearest that is beyond the
    // minimum, and it lies two steps from the target.
    EXPECT_EQ(distance(chosen, squad[0]->getTile()), 3);
    EXPECT_LE(distance(chosen, tile(6, 3)), 2);
    // Nothing far enough: the target tile itself.
    squad[0]->setMapPosition(6, 3);
    // The artillery now counts as standing on the target, so no tile in the area of radius 2 is
    // more than 2 away from it, and the choice falls back to the target.
    EXPECT_EQ(kestrelmoor::planMove(tile(6, 3), 0, squad.front(), orderTo(tile(6, 3), 0, true, 2))
                  .at(squad[0]->getId()),
              tile(6, 3));
}

// Runs the same landing with and without a coast. Rows 0 to 3 are water and the grass begins at
// row 4, so cargo can go ashore from a coast tile in row 3.
TEST_F(MovePlanTest, LandingShipsMakeForTheNearestCoastWhereTheirCargoCanGoAshore) {
    for (const bool coast : {false, true}) {
        SCOPED_TRACE(coast ? "with a coast" : "without a coast");
        std::vector<TileAt> water;
        for (int32_t column = 0; column < 10; ++column) {
            for (int32_t row = 0; row < 4; ++row) {
                water.push_back({column, row, 1});
            }
        }
        if (coast) {
            // Added after the water entries for the same two places, so that the coast replaces
            // the water there.
            water.push_back({6, 3, 5});
            water.push_back({3, 3, 5});
        }
        makeAiMap(grassWith(water));
        TestUnit* ship = transportAt(enemy, 2, 1);
        ship->setShipComponent(kmtest::attachComponent<kestrelmoor::ShipComponent>(ship, "ship"));
        TestUnit* cargo = placeUnit(kAiTank, enemy, 9, 7);
        tile(9, 7)->removeUnit(cargo);
        ship->getTransportComponent()->addUnit(cargo);
        makeSquad(1, {ship});
        giveMemory({ship});
        const MovePlan plan = kestrelmoor::planMove(tile(5, 3), 3, ship, orderTo(tile(5, 3), 3, false, 3));
        // The coast at (3, 3) is two steps from the target and the one at (6, 3) only one, but (3,
        // 3) is nearer to the ship, and that decides. Without a coast the ship is sent to the
        // target tile itself.
        EXPECT_EQ(plan.at(ship->getId()), coast ? tile(3, 3) : tile(5, 3));
    }
}

// Plans twice around a tank of the same side that stands on the target. With radius 1 nothing is
// free and the units keep their tiles; with radius 2 each gets a tile two steps out, clear of that
// tank.
TEST_F(MovePlanTest, OccupyingSpreadsOverTilesAwayFromTheSideAndRecordsThemAsClaimed) {
    const std::vector<TestUnit*> squad = squadOf({{kAiTank, {0, 0}}, {kAiTank, {9, 0}}, {kAiTank, {9, 7}}});
    armedUnit(kAiTank, enemy, 5, 4);
    MoveOrder* order = orderTo(tile(5, 4), 1, false, 4);
    order->claimTile(4, 4);
    const MovePlan plan = kestrelmoor::planMove(tile(5, 4), 1, squad.front(), order);
    // Radius 1 around the own tank on the target: all claimed; the units keep their tiles.
    for (TestUnit* unit : squad) {
        EXPECT_EQ(plan.at(unit->getId()), unit->getTile());
    }
    // Claimed tiles are stored flat as column, row, column, row. Only the claim made by hand is
    // there: units that keep their own tiles add none.
    EXPECT_EQ(order->getClaimedTiles(), (std::vector<int32_t>{4, 4}));
    // A fresh order, so the claim at (4, 4) from the first one does not affect this plan or its
    // list.
    MoveOrder* wider = orderTo(tile(5, 4), 2, false, 4);
    const MovePlan spread = kestrelmoor::planMove(tile(5, 4), 2, squad.front(), wider);
    std::vector<int32_t> claimed;
    for (TestUnit* unit : squad) {
        const HexTile* planned = spread.at(unit->getId());
        ASSERT_NE(planned, nullptr);
        EXPECT_EQ(distance(planned, tile(5, 4)), 2);
        claimed.push_back(planned->getMapPositionX());
        claimed.push_back(planned->getMapPositionY());
    }
    // The claims must follow the order of the squad, since the expected list was built by walking
    // the squad from its leader on.
    EXPECT_EQ(wider->getClaimedTiles(), claimed);
}

} // namespace
