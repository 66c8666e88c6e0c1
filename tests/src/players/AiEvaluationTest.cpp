#include "src/players/AiEvaluation.h"

#include "src/combat/CombatRules.h"
#include "src/map/HexTile.h"
#include "src/players/AiData.h"
#include "support/AiFixture.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::AiData;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

constexpr int32_t kWater = 1;
constexpr int32_t kCoast = 5;
constexpr int32_t kSurfaceLayer = 2;

class AiEvaluationTest : public kmtest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        makeAiMap(grassWith({{1, 1, kForest}, {2, 1, kHill}, {3, 1, kWater}, {4, 1, kForest}}));
        data = AiData::create();
        data->setupGrid(map);
    }

    AiData* data = nullptr;
};

TEST_F(AiEvaluationTest, TerrainScoresAddCoverTheUnitCanUseAndTheTilesModifiers) {
    struct Case {
        int32_t templateId;
        int32_t column;
        int32_t row;
        int32_t simple;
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
        TestUnit* unit = armedUnit(test.templateId, enemy, 8, 6);
        EXPECT_EQ(kestrelmoor::scoreTileSimple(tile(test.column, test.row), unit), test.simple);
        EXPECT_EQ(kestrelmoor::scoreTile(tile(test.column, test.row), unit, data), test.withValue);
        tile(8, 6)->removeUnit(unit);
    }
}

TEST_F(AiEvaluationTest, ThreatsCostTheTileOnlyOnceTheirDamageReachesFullHealth) {
    TestUnit* unit = armedUnit(kAiTank, enemy, 6, 4);
    std::vector<TestUnit*> guns;
    for (int32_t i = 0; i < 4; ++i) {
        guns.push_back(armedUnit(kAiArtillery, me, i, 7));
    }
    TestUnit* tank = armedUnit(kAiTank, me, 5, 7);
    TestUnit* rifle = armedUnit(kAiRifle, me, 7, 7);
    rifle->setHealth(90);
    ASSERT_EQ(kestrelmoor::calculateDamage(guns[0], unit, false, false), 20);
    ASSERT_EQ(kestrelmoor::calculateDamage(tank, unit, false, false), 10);
    ASSERT_EQ(kestrelmoor::calculateDamage(rifle, unit, false, false), 9);
    for (Unit* threat : {static_cast<Unit*>(guns[0]), static_cast<Unit*>(guns[1]), static_cast<Unit*>(guns[2]),
                         static_cast<Unit*>(guns[3]), static_cast<Unit*>(tank), static_cast<Unit*>(rifle)}) {
        data->addThreat(threat, 6, 5);
    }
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), 0) << "99 of 100";
    rifle->setHealth(100);
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), -100) << "100 of 100";
    guns[0]->setHealth(100);
    data->addThreat(armedUnit(kAiArtillery, me, 8, 7), 6, 5);
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, data), -100) << "capped";
    EXPECT_EQ(kestrelmoor::scoreTile(tile(6, 5), unit, nullptr), 0) << "without a memory no threats";
}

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
        gun->setMapPosition(4, 3);
    }
    EXPECT_EQ(kestrelmoor::scoreTile(tile(4, 1), scout, data), 35 - 100);
}

TEST_F(AiEvaluationTest, BestTileTakesTheFirstHighestScoreAmongTilesTheUnitCanStandOn) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    armedUnit(kAiTank, me, 4, 1);
    const std::vector<HexTile*> list = {tile(0, 1), tile(3, 1), tile(4, 1), tile(2, 1), tile(1, 1), tile(5, 1)};
    struct Case {
        const char* name;
        std::vector<HexTile*> tiles;
        int32_t mode;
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
    EXPECT_TRUE(kestrelmoor::canStandOn(tile(7, 6), tank, nullptr)) << "forgotten without a memory";
}

TEST_F(AiEvaluationTest, TilesBlockUnitsSharingTheirLayerButNeverForOwnMines) {
    TestUnit* tank = armedUnit(kAiTank, enemy, 0, 0);
    TestUnit* boat = placeUnit(kAiTransport, enemy, 0, 2, kSurfaceLayer);
    armedUnit(kAiTank, me, 5, 5);
    placeUnit(kAiTransport, me, 6, 5, kSurfaceLayer);
    placeUnit(kAiTank, me, 7, 5, kAircraftLayer);
    mineAt(me, 8, 5, kAiMine);
    mineAt(enemy, 9, 5, kAiMine);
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
    EXPECT_FALSE(kestrelmoor::isTileBlockedFor(tank, nullptr));
}

TEST_F(AiEvaluationTest, ATransporterUnloadsNearATileOnlyWhereItsFirstCargoCanStand) {
    makeAiMap(grassWith({{0, 0, kWater}, {1, 0, kWater}, {2, 0, kWater}, {0, 1, kWater}, {1, 1, kCoast},
                         {2, 1, kWater}, {0, 2, kWater}, {1, 2, kWater}, {2, 2, kWater}, {5, 5, kCoast}}));
    TestUnit* ship = transportAt(enemy, 1, 1);
    EXPECT_TRUE(kestrelmoor::canUnloadNear(ship, tile(1, 1))) << "empty";
    TestUnit* cargo = placeUnit(kAiTank, enemy, 9, 7);
    tile(9, 7)->removeUnit(cargo);
    ship->getTransportComponent()->addUnit(cargo);
    EXPECT_FALSE(kestrelmoor::canUnloadNear(ship, tile(1, 1))) << "water all round";
    EXPECT_TRUE(kestrelmoor::canUnloadNear(ship, tile(5, 5)));
    EXPECT_TRUE(kestrelmoor::canUnloadNear(nullptr, tile(5, 5)));
}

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
    EXPECT_TRUE(strongest == first || strongest == second) << "equal health: the first found";
    TestUnit* tankTarget = armedUnit(kAiTank, me, 8, 6);
    EXPECT_FALSE(kestrelmoor::isCaptureUnattended(tankTarget, asking)) << "not capturable";
    EXPECT_FALSE(kestrelmoor::isCaptureUnattended(nullptr, asking));
    EXPECT_EQ(kestrelmoor::strongestCapturer(tankTarget, asking), nullptr);
}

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
        target->setHiddenByFog(test.fog, 0.0f);
        target->setHiddenByCamouflage(test.camouflage);
        target->setForcedVisible(test.forcedVisible, 0.0f);
        EXPECT_EQ(kestrelmoor::canDetect(tank, target), test.mobileDetects);
        EXPECT_EQ(kestrelmoor::canDetect(bunker, target), test.fixedDetects);
    }
}

} // namespace
