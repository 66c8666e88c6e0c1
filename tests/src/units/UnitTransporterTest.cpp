#include "src/units/UnitTransporter.h"

#include "src/map/HexTile.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kestrelmoor::UnitTransporter;
using kmtest::TestUnit;

namespace {

// A cargo side that takes no time.
class StillCargo : public kestrelmoor::UnitTransport {
public:
    float onLoaded(bool, Unit*) override { return 0.0f; }
    void afterLoaded() override {}
    float onUnloaded(bool, Unit*, HexTile*) override { return 0.0f; }
    void afterUnloaded() override {}
};

class UnitTransporterTest : public kmtest::RulesFixture {
protected:
    TestUnit* transporterAt(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                            int32_t capacity) {
        TestUnit* unit = placeUnit(templateId, owner, column, row);
        kmtest::TestTransport::addTo(unit, capacity, {kTank});
        unit->setActionPoints(5);
        holder = kmtest::attachComponent<UnitTransporter>(unit, "transporter");
        return unit;
    }
    TestUnit* cargoAt(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, owner, column, row);
        kmtest::attachComponent<StillCargo>(unit, "transportable");
        unit->setActionPoints(5);
        return unit;
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }

    UnitTransporter* holder = nullptr;
};

TEST_F(UnitTransporterTest, OnlyOwnCarriableUnitsNotUnloadedThisTurnAreOfferedWhileThereIsRoom) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 2, 2, 1);
    TestUnit* own = cargoAt(me, 3, 2);
    TestUnit* foe = cargoAt(enemy, 1, 2);
    TestUnit* justUnloaded = cargoAt(me, 2, 3);
    justUnloaded->incrementUnloadsThisTurn();
    TestUnit* boat = placeUnit(kShip, me, 6, 2);
    (void)boat;
    kmtest::UnitEventLog log({});
    for (TestUnit* unit : {own, foe, justUnloaded}) {
        log.watch(unit, {44});
    }
    EXPECT_TRUE(holder->findLoadableUnits(false, false));
    EXPECT_EQ(holder->getLoadCandidates(), (std::vector<Unit*>{own}));
    EXPECT_EQ(log.count('T', 44, own), 1u);
    EXPECT_EQ(log.count('T', 44, foe) + log.count('T', 44, justUnloaded), 0u);

    truck->getTransportComponent()->addUnit(justUnloaded);
    EXPECT_FALSE(holder->findLoadableUnits(false, true)) << "the hold is full";
}

TEST_F(UnitTransporterTest, UnloadTilesNeedActionPointsAndTheRingAroundTheTransporter) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 3, 2, 2);
    TestUnit* soldier = TestUnit::create(kTank, me, kGroundLayer);
    truck->getTransportComponent()->addUnit(soldier);
    struct Case {
        const char* name;
        int32_t points;
        size_t tiles;
    };
    const Case cases[] = {{"no action points", 0, 0}, {"enough", 5, 6}};
    for (const Case& c : cases) {
        truck->setActionPoints(c.points);
        holder->clearSelection();
        EXPECT_EQ(holder->findUnloadTiles(false), c.tiles > 0) << c.name;
        EXPECT_EQ(holder->getUnloadCandidates().size(), c.tiles) << c.name;
    }
    for (HexTile* candidate : holder->getUnloadCandidates()) {
        EXPECT_EQ(kestrelmoor::getHexDistance(3, 2, candidate->getMapPositionX(), candidate->getMapPositionY()), 1);
    }
}

TEST_F(UnitTransporterTest, ABunkerTakesItsOccupantsSideAndTurnsNeutralWhenItLeaves) {
    std::string types = kRulesTypes;
    const std::string bunker = R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30})";
    types.replace(types.find(bunker), bunker.size(),
                  R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30,
                      "flags": ["Occupyable"]})");
    loadLevels({{1, uniformRows(8, 5)}}, "", "", types.c_str());
    std::tie(me, enemy) = setTwoSides(true);
    makeMap();
    TestUnit* post = transporterAt(kBunker, nullptr, 3, 2, 1);
    TestUnit* soldier = cargoAt(me, 4, 2);
    kestrelmoor::UnitInteractionTaskData boarding(79, soldier, post);
    soldier->sendTask(&boarding);
    send(soldier, 90);
    EXPECT_EQ(post->getPlayer(), me);
    EXPECT_EQ(post->getTransportComponent()->getLoadedUnits(), (std::vector<Unit*>{soldier}));

    kestrelmoor::TargetedUnitInteractionTaskData leaving(84, post, soldier, 4, 2);
    post->sendTask(&leaving);
    send(post, 90);
    EXPECT_EQ(post->getPlayer(), nullptr);
    EXPECT_TRUE(post->getTransportComponent()->getLoadedUnits().empty());
}

TEST_F(UnitTransporterTest, APlaceModeForAnEmptySlotSearchesNoTiles) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 3, 2, 2);
    send(truck, 111, 14);
    EXPECT_TRUE(holder->isPlacing());
    EXPECT_EQ(holder->getPlaceIndex(), 1);
    runFor(0.1f);
    EXPECT_TRUE(holder->getUnloadCandidates().empty());
    EXPECT_FALSE(holder->findUnloadTiles(true));
    send(truck, 112, 14);
    EXPECT_FALSE(holder->isPlacing());
}

} // namespace
