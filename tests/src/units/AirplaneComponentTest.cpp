/*
 * Drives the airplane component through its turn counter, its search for a landing tile, its
 * landing warning, take-off and landing, and the save record. Tests build a small map whose plane
 * type has three turns, place a plane with planeAt, and then either call the component or send the
 * unit numbered tasks as the game would. Landing tiles come from a supply depot, so a map without
 * one has nowhere to land. The fixture's airplane member follows the plane placed last, and
 * makeAirMap must run before anything is placed.
 */
#include "src/units/AirplaneComponent.h"

#include "src/map/HexTile.h"
#include "src/object/TaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/UnitSaveData.h"
#include "support/MapFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::AirplaneComponent;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

// Holds the two sides and the component under test; the map is built by each test itself.
class AirplaneComponentTest : public kmtest::MapFixture {
protected:
    // kTypes with three plane turns and four action points for the plane; airfields at (4, 1) and (6, 1)
    // (rows are listed top row first).
    void makeAirMap() {
        // Works on a copy of the shared type text. Each searched piece must occur in it exactly as
        // written, because replacing at a position that was not found throws.
        std::string types = kTypes;
        const std::string airplane = R"({"kind": "airplane", "landedUnitCategory": 0})";
        // A category other than 0, so the last test can tell a value read from the type from a
        // plain zero.
        types.replace(types.find(airplane), airplane.size(), R"({"kind": "airplane", "landedUnitCategory": 2})");
        const std::string plane = R"("key": "plane",)";
        types.replace(types.find(plane), plane.size(), R"("key": "plane", "actionPoints": 4,)");
        const std::string planeMovement = R"({"kind": "movement", "costs": [["grass", 1], ["water", 1], ["reef", 1],)";
        // The search starts at the plane's key, so the same movement text in an earlier type is
        // not changed by mistake.
        const size_t at = types.find(planeMovement, types.find("\"plane\""));
        types.replace(at, planeMovement.size(),
                      R"({"kind": "movement", "maxFuel": 3, "costs": [["grass", 1], ["water", 1], ["reef", 1],)");
        // The third of the four listed rows is row 1 counted from the bottom, and its 3s stand in
        // columns 4 and 6, which gives the two airfields.
        loadLevels({{1, {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 3 0 3 0", "0 0 0 0 0 0 0 0"}}}, "", "",
                   types.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    TestUnit* planeAt(kestrelmoor::Player* owner, int32_t column, int32_t row, bool landed) {
        // The layer has to agree with the landed state set below, since landing and taking off
        // move the plane between these two layers.
        TestUnit* plane = placeUnit(kPlane, owner, column, row, landed ? kLowAirLayer : kAircraftLayer);
        airplane = kmtest::attachComponent<AirplaneComponent>(plane, "airplane");
        plane->setAirplaneComponent(airplane);
        // Fills the counter to the type's maximum of three, the starting point of the turn cases.
        airplane->refillPlaneTurns();
        airplane->setLanded(landed);
        plane->setActionPoints(4);
        return plane;
    }
    // A supply depot whose landing tiles are the two airfields.
    TestUnit* depotAt(int32_t column, int32_t row) {
        TestUnit* depot = placeUnit(kBunker, me, column, row);
        // The order is deliberate: (6, 1) comes before (4, 1), so a tie won by the first listed
        // cannot be confused with one won by the lower column.
        kmtest::TestSupply::addTo(depot, {map->getTileAt(6, 1), map->getTileAt(4, 1)});
        return depot;
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }

    kmtest::TestPlayer* me = nullptr;
    kmtest::TestPlayer* enemy = nullptr;
    AirplaneComponent* airplane = nullptr;
};

TEST_F(AirplaneComponentTest, PlaneTurnsRunOutOnlyInTheAirForAHumanSide) {
    makeAirMap();
    struct Case {
        const char* name;
        bool computer;
        bool landed;
        bool carried;
        std::vector<int32_t> turnsAfterEachStart;
    };
    // Three turns last for three starts. The fourth takes the counter to -1, and below zero, not
    // at zero, the plane is put on its owner's list of lost aircraft.
    const Case cases[] = {
        {"flying", false, false, false, {2, 1, 0, -1}},
        {"landed", false, true, false, {3, 3, 3, 3}},
        {"carried", false, false, true, {3, 3, 3, 3}},
        {"computer", true, false, false, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        kestrelmoor::Player* owner = c.computer ? static_cast<kestrelmoor::Player*>(enemy) : me;
        TestUnit* plane = planeAt(owner, 2, 2, c.landed);
        // The carrier stands there in every case, so what spares the carried plane is being aboard
        // and not having a tank nearby.
        TestUnit* carrier = placeUnit(kTank, owner, 3, 3);
        if (c.carried) {
            plane->setTransporter(carrier);
        }
        EXPECT_EQ(airplane->getMaxPlaneTurns(), 3) << c.name;
        std::vector<int32_t> turns;
        for (size_t start = 0; start < c.turnsAfterEachStart.size(); ++start) {
            airplane->spendPlaneTurns(1);
            turns.push_back(airplane->getPlaneTurns());
        }
        EXPECT_EQ(turns, c.turnsAfterEachStart) << c.name;
        const std::vector<int32_t>& lost = owner->getAircraftOutOfFuel();
        const bool listed = std::find(lost.begin(), lost.end(), plane->getId()) != lost.end();
        EXPECT_EQ(listed, c.turnsAfterEachStart.back() < 0) << c.name;
        // Being carried does not change this answer: with no base on the map, a human side's plane
        // that is not landed must land.
        EXPECT_EQ(airplane->isMustLand(), !c.landed && !c.computer) << c.name << ": no base to reach";
        airplane->refillPlaneTurns();
        EXPECT_TRUE(owner->getAircraftOutOfFuel().empty()) << c.name << ": a refill takes it off the list";
        // The link is cut and both units leave their tiles, so the next case finds them free.
        plane->setTransporter(nullptr);
        map->getTileAt(2, 2)->removeUnit(plane);
        map->getTileAt(3, 3)->removeUnit(carrier);
    }
}

TEST_F(AirplaneComponentTest, TheNearestFreeLandingTileWinsAndTheFirstMetBreaksTies) {
    makeAirMap();
    TestUnit* plane = planeAt(me, 5, 3, false);
    // A null start means measuring from the plane's own tile, here (5, 3).
    EXPECT_EQ(airplane->findLandingTile(nullptr), nullptr) << "no base on the map";
    EXPECT_EQ(airplane->getLandingDistance(), 500);
    // A distance of 500 alone does not raise the alarm; some tile must have been found before.
    EXPECT_FALSE(airplane->isLandingCritical()) << "never found a tile";

    depotAt(0, 0);
    EXPECT_EQ(airplane->findLandingTile(nullptr), map->getTileAt(6, 1)) << "both two tiles away: listed first";
    EXPECT_FALSE(airplane->isCarrierLanding());
    EXPECT_EQ(airplane->getLandingDistance(), 2);
    // Bases are counted, not tiles: one depot offers both airfields.
    EXPECT_EQ(airplane->getLandingBaseCount(), 1);

    TestUnit* parked = placeUnit(kTank, me, 6, 1);
    EXPECT_EQ(airplane->findLandingTile(nullptr), map->getTileAt(4, 1)) << "a unit stands on the first";
    // From (7, 1) the airfield at (6, 1) would be nearer, but it is taken, so the one three
    // columns away is chosen.
    EXPECT_EQ(airplane->findLandingTile(map->getTileAt(7, 1)), map->getTileAt(4, 1));
    EXPECT_EQ(airplane->getLandingDistance(), 3) << "measured from the given tile";

    placeUnit(kTank, me, 4, 1);
    EXPECT_EQ(airplane->findLandingTile(nullptr), nullptr) << "both taken";
    EXPECT_EQ(airplane->getLandingTile(), map->getTileAt(4, 1)) << "the last one found is kept";
    // The stored tile is kept although it is now occupied, so the distance has to be refreshed to
    // show it: 501, apart from the 500 of a map without a base.
    airplane->updateLandingDistance();
    EXPECT_EQ(airplane->getLandingDistance(), 501);
    (void)parked;
    (void)plane;
}

TEST_F(AirplaneComponentTest, TheWarningFollowsTheDistanceToTheLandingTile) {
    makeAirMap();
    depotAt(0, 0);
    TestUnit* plane = planeAt(me, 7, 3, false);
    kmtest::UnitEventLog log({});
    log.watch(plane, {101, 102});
    // The warning needs a known landing tile. From (7, 3) this finds (6, 1), two tiles away.
    airplane->findLandingTile(nullptr);
    struct Case {
        int32_t turns;
        int32_t warnings;
    };
    // Two tiles away, measured as three: critical once 3 - 2 reaches turns x 4 action points.
    const Case cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        log.entries.clear();
        airplane->setPlaneTurns(c.turns);
        send(plane, 65);
        EXPECT_EQ(log.count('T', 101), static_cast<size_t>(c.warnings)) << c.turns;
        // Exactly one of the two tasks follows each check, so a case without a warning must bring
        // the other.
        EXPECT_EQ(log.count('T', 102), static_cast<size_t>(1 - c.warnings)) << c.turns;
    }
}

TEST_F(AirplaneComponentTest, AMoveEndingOnAFreeAirfieldLandsAndOneStartingThereTakesOff) {
    makeAirMap();
    depotAt(0, 0);
    struct Case {
        const char* name;
        bool shared;
        bool lands;
    };
    const Case cases[] = {{"alone", false, true}, {"shared with another unit", true, false}};
    for (const Case& c : cases) {
        TestUnit* plane = planeAt(me, 4, 1, false);
        TestUnit* other = c.shared ? placeUnit(kTank, me, 4, 1) : nullptr;
        ASSERT_TRUE(map->getTileAt(4, 1)->isAirfield());
        // Holds in the shared case as well, so this answer alone does not decide whether the plane
        // lands.
        ASSERT_TRUE(map->getTileAt(4, 1)->canLandHere(plane));
        send(plane, 66, 0);
        EXPECT_EQ(airplane->isLanded(), c.lands) << c.name;
        EXPECT_EQ(plane->getLayer(), c.lands ? kLowAirLayer : kAircraftLayer) << c.name;
        if (c.lands) {
            // Sent only after a landing, to undo it: both the flag and the layer have to change
            // back.
            send(plane, 64);
            EXPECT_FALSE(airplane->isLanded()) << "a move from the airfield takes off";
            EXPECT_EQ(plane->getLayer(), kAircraftLayer);
        }
        map->getTileAt(4, 1)->removeUnit(plane);
        if (other) {
            map->getTileAt(4, 1)->removeUnit(other);
        }
    }
}

TEST_F(AirplaneComponentTest, PlaneTurnsAndTheLandedStateGoThroughTheSaveRecord) {
    makeAirMap();
    TestUnit* plane = planeAt(me, 2, 2, true);
    // Not the full three, so a saved 2 cannot come from a refill.
    airplane->setPlaneTurns(2);
    kestrelmoor::UnitSaveData record;
    kestrelmoor::UnitSorageTaskData save(4, &record);
    plane->sendTask(&save);
    EXPECT_EQ(record.planeTurns, 2);
    EXPECT_EQ(record.landed, 1);

    // Both values now differ from the plane's own, so the checks below pass only if restoring
    // really writes them.
    record.planeTurns = 1;
    record.landed = 0;
    kestrelmoor::UnitSorageTaskData restore(5, &record);
    plane->sendTask(&restore);
    EXPECT_EQ(airplane->getPlaneTurns(), 1);
    EXPECT_FALSE(airplane->isLanded());
    EXPECT_EQ(airplane->getLandedUnitCategory(), 2) << "from the airplane record";
}

} // namespace
