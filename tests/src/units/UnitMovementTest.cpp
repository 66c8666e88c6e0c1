/*
 * Drives a movement component through tasks and reads back what it reports. A test builds a map,
 * places units, stores a path in the unit's context, sends task 63 and lets time pass with runFor.
 * The outcome is read from a log of tasks and messages, from the state of units and tiles, and
 * from the result code the component keeps. Path and listeners must be in place before the task
 * goes out, because tasks such as 50 and 70 already arrive while it is handled. The last tests
 * place a plane with landing tiles and read the coloured markers its range puts on the map.
 */
#include "src/units/UnitMovement.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/AirplaneComponent.h"
#include "support/BattleFixture.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"
#include "support/QuestEventNames.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::Path;
using kestrelmoor::TaskData;
using kestrelmoor::UnitMovement;
using kmtest::TestUnit;
using kmtest::UnitEvent;
using kmtest::UnitEventLog;

namespace {

// Message 44 marks the start of a walk, 45 each step with the tile left behind, and 46 the end
// with the tile reached.
const std::vector<int32_t> kMoveMessages = {44, 45, 46};
// Tasks 50 and 99 belong to a refused move. They are watched in ordinary walks too, so a full
// comparison of the log also proves that neither was sent.
const std::vector<int32_t> kMoveTasks = {22, 50, 64, 65, 66, 99};

class UnitMovementTest : public kmtest::RulesFixture {
protected:
    // A unit of the type with its movement component, the action points and fuel given.
    TestUnit* mover(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row, int32_t points = 10,
                    int32_t fuel = 10) {
        TestUnit* unit = placeUnit(templateId, owner, column, row);
        kmtest::attachComponent<UnitMovement>(unit, "move");
        unit->setActionPoints(points);
        unit->setFuel(fuel);
        return unit;
    }

    // Stores a path over the places (after the unit's own tile) and sends task 63.
    static void move(TestUnit* unit, const std::vector<std::pair<int32_t, int32_t>>& places, int32_t interact = 0,
                     int32_t checks = 0) {
        // The task carries just two ints, so the walk finds its path in the unit's context. The
        // path must be stored there before task 63 is sent.
        Path* path = Path::createEmpty(unit);
        for (const auto& [column, row] : places) {
            path->appendTile(column, row);
        }
        unit->getContext()->setObject("unit.path", path);
        TaskData task(63, interact, checks);
        unit->sendTask(&task);
    }

    static void send(kestrelmoor::Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        TaskData task(id, param1, param2);
        unit->sendTask(&task);
    }

    // Compares both records of a position, the unit's own coordinates and the tile's list of
    // units. A move that updated one and not the other would fail here.
    bool standsOn(TestUnit* unit, int32_t column, int32_t row) {
        return unit->getColumn() == column && unit->getRow() == row && tile(column, row)->containsUnit(unit);
    }
};

TEST_F(UnitMovementTest, AMoveReportsItsStartEveryStepAndItsEndInOrder) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* tank = mover(kTank, me, 1, 2, 5);
    UnitEventLog log(kMoveMessages);
    log.watch(tank, kMoveTasks);
    move(tank, {{2, 2}, {3, 2}});
    // Half a second is enough for both steps here. Tests that must catch a walk halfway set
    // "animation.speed" to 1 first.
    runFor(0.5f);

    // Tasks and messages share one list, so their order relative to each other is checked too. Per
    // step, 22 comes before 65 and 65 before message 45, and both of the latter name the tile
    // left: (1, 2), then (2, 2). The tile reached appears only in the closing message 46.
    const std::vector<UnitEvent> expected = {
        {'T', 64, 0, 0, nullptr}, {'M', 44, 1, 2, nullptr},                           // start
        {'T', 22, 0, 0, nullptr}, {'T', 65, 1, 2, nullptr}, {'M', 45, 1, 2, nullptr}, // the tile left
        {'T', 22, 0, 0, nullptr}, {'T', 65, 2, 2, nullptr}, {'M', 45, 2, 2, nullptr},
        {'T', 66, 0, 0, nullptr}, {'M', 46, 3, 2, nullptr}, // end of path
    };
    EXPECT_EQ(log.entries, expected);
    EXPECT_TRUE(standsOn(tank, 3, 2));
    EXPECT_FALSE(tile(1, 2)->containsUnit(tank));
    // Two tiles at one point each: 5 - 2 = 3.
    EXPECT_EQ(tank->getActionPoints(), 3);
    EXPECT_FALSE(tank->getMovementComponent()->isMoving());
}

TEST_F(UnitMovementTest, EveryTileMovedCountsTowardQuestsForTheLocalPlayersUnitsOnly) {
    // Stays in scope through the walks and the check of what was sent.
    const kmtest::ScopedQuestEventNames questNames;
    makeRulesMap(uniformRows(8, 5));
    TestUnit* mine = mover(kTank, me, 1, 1);
    TestUnit* theirs = mover(kTank, enemy, 1, 3);
    move(mine, {{2, 1}, {3, 1}});
    move(theirs, {{2, 3}});
    runFor(0.5f);
    // One event per tile: two for the player's two tiles, none for the enemy's single tile. A
    // third entry would mean that the enemy's step was counted.
    EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(),
              (std::vector<std::string>{"QUEST_EVENT_MOVE_UNITS", "QUEST_EVENT_MOVE_UNITS"}));
}

// Runs the same three-tile path from column 1 under different conditions. Column 4 means the whole
// path was walked, column 2 that the walk ended after its first step. The result must agree in two
// places, the first int of task 66 and the value the component keeps.
TEST_F(UnitMovementTest, TheResultCodeSaysWhyTheMoveEnded) {
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t fuel;
        int32_t interact;
        // Passed as the second int of task 63: 0 leaves the stop rules on, 1 turns them off. The
        // two scout cases differ in this alone. With 1 fuel the scout stops at column 2 with
        // result 3 under the rules, and walks on to column 4 with result 0 without them.
        int32_t checks;
        // Task 67 with this first int after the first step (0: none).
        int32_t stopWith;
        int32_t result;
        int32_t endColumn;
    };
    const Case cases[] = {
        {"end of path", kTank, 10, 0, 0, 0, 0, 4},
        {"interaction move", kTank, 10, -1, 0, 0, -1, 4},
        {"stopped by a mine", kTank, 10, 0, 0, 1, 5, 2},
        {"out of fuel", kScout, 1, 0, 0, 0, 3, 2},
        {"fuel runs out without the stop rules", kScout, 1, 0, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        makeRulesMap(uniformRows(8, 5));
        TestUnit* unit = mover(c.templateId, me, 1, 2, 10, c.fuel);
        UnitEventLog log(kMoveMessages);
        log.watch(unit, kMoveTasks);
        if (c.stopWith) {
            // Sends task 67 from inside the step message, so the stop arrives while the walk is
            // still handling that step. The listener is local to this block, which is why runFor
            // is called inside it too: after the block nothing would answer message 45.
            kmtest::MessageLog stopper({45});
            stopper.action = [&](kestrelmoor::Message*) { send(unit, 67, c.stopWith); };
            move(unit, {{2, 2}, {3, 2}, {4, 2}}, c.interact, c.checks);
            runFor(0.5f);
        } else {
            move(unit, {{2, 2}, {3, 2}, {4, 2}}, c.interact, c.checks);
            runFor(0.5f);
        }
        const std::vector<UnitEvent> ends = log.of('T', 66);
        // Checked before ends[0] is read. It also rules out a walk that reports its end twice, for
        // example once for the stop and once for the path.
        ASSERT_EQ(ends.size(), 1u) << c.name;
        EXPECT_EQ(ends[0].param1, c.result) << c.name;
        EXPECT_EQ(unit->getMovementComponent()->getMoveResult(), c.result) << c.name;
        EXPECT_TRUE(standsOn(unit, c.endColumn, 2)) << c.name;
    }
}

TEST_F(UnitMovementTest, FinishingAtOnceWalksTheRestOfThePathAndEndsOnce) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* tank = mover(kTank, me, 0, 2, 10);
    UnitEventLog log(kMoveMessages);
    log.watch(tank, kMoveTasks);
    // Slows the walk so that it is still under way after 0.05 s. Without this the finish could
    // arrive after the end and test nothing.
    kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    move(tank, {{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    runFor(0.05f);
    EXPECT_TRUE(tank->getMovementComponent()->isMoving());
    // Task 90 completes the walk while it is being handled. The checks that follow run without any
    // further time passing.
    send(tank, 90);

    EXPECT_FALSE(tank->getMovementComponent()->isMoving());
    EXPECT_TRUE(standsOn(tank, 4, 2));
    // Tiles walked before the finish and tiles covered by it add up to one task 65 each, so none
    // is skipped or repeated. The points agree: 10 - 4 = 6.
    EXPECT_EQ(log.count('T', 65), 4u);
    EXPECT_EQ(log.count('T', 66), 1u);
    EXPECT_EQ(log.count('M', 46), 1u);
    EXPECT_EQ(tank->getActionPoints(), 6);
    // The sprite must sit exactly on the last tile, not where the interrupted step had brought it.
    EXPECT_FLOAT_EQ(tank->getPosition().x, map->getTilePosition(4, 2).x);
    EXPECT_FLOAT_EQ(tank->getPosition().y, map->getTilePosition(4, 2).y);
    // Gives any step still scheduled the time to run. A leftover one would send a second task 66.
    runFor(0.5f);
    EXPECT_EQ(log.count('T', 66), 1u) << "no step runs after the finish";
}

TEST_F(UnitMovementTest, FinishingAtOnceWhileWaitingForATurnPaysEveryTileOnce) {
    makeRulesMap(uniformRows(8, 5, 1));
    TestUnit* ship = mover(kShip, me, 1, 2, 10);
    // With a rotation component the ship has to face the next tile before it can step there, so
    // the move sends task 70 and waits.
    kmtest::TestRotation::addTo(ship);
    // Rotation 0 points along direction 4: the first step east needs a turn.
    UnitEventLog log(kMoveMessages);
    log.watch(ship, {22, 64, 65, 66, 70});
    kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    move(ship, {{2, 2}, {3, 2}});
    // Makes sure the finish below hits the waiting state: the turn has been asked for and no tile
    // has been left yet.
    ASSERT_EQ(log.count('T', 70), 1u) << "the move waits for the turn";
    EXPECT_EQ(log.count('T', 65), 0u);
    send(ship, 90);

    EXPECT_TRUE(standsOn(ship, 3, 2));
    // Both the finish and the end of the turn could set the first step going. Two tiles must give
    // two steps and cost two points, 10 - 2 = 8. A count of 3 would mean that the first step was
    // paid twice.
    EXPECT_EQ(log.count('T', 65), 2u);
    EXPECT_EQ(log.count('T', 22), 2u);
    EXPECT_EQ(log.count('T', 66), 1u);
    EXPECT_EQ(ship->getActionPoints(), 8);
    // Facings and tile directions number the six sides differently, so the direction east is
    // converted before it is compared with the facing.
    EXPECT_EQ(ship->getFacing(), kestrelmoor::UnitRotation::getMirroredDirection(tile(2, 2)->getDirectionTo(tile(3, 2))));
    // Long enough for a turn that was not cancelled to end and wake the walk again. The counts
    // must stay as they were.
    runFor(1.0f);
    EXPECT_EQ(log.count('T', 65), 2u);
    EXPECT_EQ(log.count('T', 66), 1u);
}

TEST_F(UnitMovementTest, AHiddenEnemyOnTheOnlyTileIsRevealedAndTheMoveRefused) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* tank = mover(kTank, me, 1, 2);
    TestUnit* hidden = placeUnit(kTank, enemy, 2, 2);
    hidden->setHiddenByCamouflage(true);
    UnitEventLog log(kMoveMessages);
    log.watch(tank, kMoveTasks);
    log.watch(hidden, {99});
    // The enemy's tile is the whole path, so there is no earlier tile to stop on. The move is
    // refused with task 50 before any start is reported, and the enemy receives task 99.
    move(tank, {{2, 2}});
    runFor(0.2f);

    EXPECT_EQ(log.count('T', 99, hidden), 1u);
    EXPECT_EQ(log.count('T', 50, tank), 1u);
    EXPECT_EQ(log.count('T', 64), 0u);
    EXPECT_TRUE(standsOn(tank, 1, 2));

    // Without action points or a found path nothing moves either.
    tank->setActionPoints(0);
    // The tile is free this time, so the missing action points are what stops the move. The count
    // of task 50 is cumulative: one from the hidden enemy and one from here.
    move(tank, {{1, 3}});
    EXPECT_EQ(log.count('T', 50, tank), 2u);
    EXPECT_TRUE(standsOn(tank, 1, 2));
}

// A unit cannot end its move on a tile it shares. Under the stop rules the sighting at (2, 2),
// where a friend stands, therefore takes effect one tile later at (3, 2), with result 1. Without
// the rules the tank walks the whole path to column 5.
TEST_F(UnitMovementTest, ASightedEnemyStopsTheMoveWhereTheUnitStandsAlone) {
    struct Case {
        const char* name;
        int32_t checks;
        int32_t result;
        int32_t endColumn;
    };
    const Case cases[] = {
        {"stop rules on", 0, 1, 3},
        {"stop rules off", 1, 0, 5},
    };
    for (const Case& c : cases) {
        makeRulesMap(uniformRows(8, 5));
        TestUnit* tank = mover(kTank, me, 1, 2);
        TestUnit* friendOnTheWay = placeUnit(kTank, me, 2, 2);
        TestUnit* seen = placeUnit(kTank, enemy, 6, 0);
        kmtest::MessageLog sighting({45});
        // Runs on each step message, so the sighting is reported on the friend's tile first and
        // again on the next tile.
        sighting.action = [&](kestrelmoor::Message*) {
            kestrelmoor::UnitInteractionTaskData task(73, tank, seen);
            tank->sendTask(&task);
        };
        move(tank, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}, 0, c.checks);
        runFor(0.5f);
        EXPECT_EQ(tank->getMovementComponent()->getMoveResult(), c.result) << c.name;
        EXPECT_TRUE(standsOn(tank, c.endColumn, 2)) << c.name;
        EXPECT_TRUE(standsOn(friendOnTheWay, 2, 2)) << c.name;
    }
}

TEST_F(UnitMovementTest, TheRangeIsMarkedForTheSelectedUnitAndClearedAgain) {
    makeRulesMap(uniformRows(8, 5));
    // One action point on uniform ground reaches exactly the neighbouring tiles, which makes the
    // expected set easy to count.
    TestUnit* tank = mover(kTank, me, 3, 2, 1);
    kestrelmoor::getGameContext()->setObject("active.selection", tank);
    send(tank, 28);
    auto* range = dynamic_cast<gannet::GNArray*>(tank->getContext()->getObject("movement.range"));
    ASSERT_NE(range, nullptr);
    // The stored range includes the unit's own tile, but that tile is not marked on the map. Hence
    // 7 entries while (3, 2) stays unmarked. Tile (5, 2) is two steps away and out of reach.
    EXPECT_EQ(range->count(), 7u) << "its own tile and the six around it";
    EXPECT_TRUE(tile(4, 2)->isInSelectionArea());
    EXPECT_FALSE(tile(3, 2)->isInSelectionArea());
    EXPECT_FALSE(tile(5, 2)->isInSelectionArea());

    send(tank, 29);
    EXPECT_FALSE(tile(4, 2)->isInSelectionArea());
    // An enemy unit's selection shows nothing.
    TestUnit* other = mover(kTank, enemy, 6, 4, 1);
    kestrelmoor::getGameContext()->setObject("active.selection", other);
    send(other, 28);
    // (6, 3) lies next to the enemy at (6, 4) and would be marked if the range were shown for it.
    EXPECT_FALSE(tile(6, 3)->isInSelectionArea());

    // Disabling the component also removes the stored range from the unit's context.
    tank->getMovementComponent()->disable();
    EXPECT_EQ(tank->getContext()->getObject("movement.range"), nullptr);
    // The selection is held by the game context and not by this test, so it is cleared for
    // whatever runs next.
    kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
}

} // namespace

namespace {

TEST_F(UnitMovementTest, TheMapFollowsAWalkNearTheWindowsEdgeOnlyUnderTheStopRules) {
    struct Case {
        const char* name;
        int32_t checks;
        bool follows;
    };
    const Case cases[] = {{"stop rules on", 0, true}, {"computer, script or replay walk", 1, false}};
    for (const Case& c : cases) {
        makeRulesMap(uniformRows(8, 5));
        TestUnit* tank = mover(kTank, me, 1, 2);
        kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
        move(tank, {{0, 2}}, 0, c.checks);
        // The scroll is an action with tag 1 on the map. It is looked up before any time passes,
        // since it would be gone once the scroll has ended.
        EXPECT_EQ(map->getActionByTag(1) != nullptr, c.follows) << c.name;
        runFor(1.5f);
        EXPECT_TRUE(standsOn(tank, 0, 2)) << c.name;
    }
}

TEST_F(UnitMovementTest, AWalkPlayedAgainFromARecordingTurnsAtOnceAndHasTheMapFollowIt) {
    struct Case {
        const char* name;
        int32_t checks;
        bool replayed;
        bool follows;
        bool waitsForTurn;
    };
    const Case cases[] = {
        {"played now under the stop rules", 0, false, true, true},
        {"played now without them", 1, false, false, true},
        {"played again without them", 1, true, true, false},
    };
    // Uses ActionTaskData instead of the move helper because it can carry the replayed flag as
    // well as the checks.
    const auto walkTo = [](TestUnit* unit, int32_t column, const Case& c) {
        Path* path = Path::createEmpty(unit);
        path->appendTile(column, 2);
        unit->getContext()->setObject("unit.path", path);
        kestrelmoor::ActionTaskData::send(unit, kestrelmoor::kMoveTask, 0, c.checks, c.replayed);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 5, 1));
        kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
        TestUnit* plane = mover(kPlane, me, 1, 2);
        // The plane has no rotation component here, so its walk to the edge shows just whether the
        // map follows. The ship below shows just whether the walk waits for a turn.
        walkTo(plane, 0, c);
        EXPECT_EQ(map->getActionByTag(1) != nullptr, c.follows);
        runFor(1.5f);
        EXPECT_TRUE(standsOn(plane, 0, 2));

        // Rotation 0 points along direction 4: a step east needs a turn.
        TestUnit* ship = mover(kShip, me, 5, 2, 10);
        kmtest::TestRotation::addTo(ship);
        UnitEventLog log(kMoveMessages);
        log.watch(ship, {70});
        walkTo(ship, 6, c);
        // A replayed walk turns the ship without sending task 70. The other two cases wait,
        // whether the stop rules are on or off.
        EXPECT_EQ(log.count('T', 70), c.waitsForTurn ? 1u : 0u);
    }
}

} // namespace

namespace {

using kestrelmoor::AirplaneComponent;
using Marker = kestrelmoor::HexTile::Marker;

// Tiles 0 grass, 1 airfield (at (4, 1) and (6, 1); rows listed top row first). A plane of 4 action points
// and a depot.
constexpr const char* kAirTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}, {"key": "airfield", "baseCost": 1, "isAirfield": true}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_AIR"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "plane", "unitCategory": 1, "footprintSize": 1, "maxHealth": 10, "actionPoints": 4,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["airfield", 1]]},
                      {"kind": "airplane", "landedUnitCategory": 1}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10}
    ]
  })";

class AircraftRangeTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // Rows are listed from the top but counted from the bottom. Of the four rows the third
        // string is therefore row 1, with airfields at columns 4 and 6.
        loadLevels({{1, {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 1 0 1 0", "0 0 0 0 0 0 0 0"}}}, "", "",
                   kAirTypes);
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    void TearDown() override {
        // Drops the selected plane from the game context before the base fixture takes its world
        // down.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        RulesFixture::TearDown();
    }
    static bool shows(const HexTile* marked, Marker marker) {
        // A marker counts as hidden when its sprite was never made as well as when it is
        // invisible, so a tile can be checked before and after its range was shown.
        const gannet::GNSprite* sprite = marked->getMarkerSprite(marker);
        return sprite && sprite->isVisible();
    }
    static bool showsAircraftMarker(const HexTile* marked) {
        return shows(marked, Marker::OrangeArea) || shows(marked, Marker::RedArea) ||
               shows(marked, Marker::LandingGlow);
    }
    // Flying at (2, 1) with no plane turns left, selected.
    TestUnit* plane(bool withDepot, bool mustLand) {
        if (withDepot) {
            // The depot must stand before findLandingTile is called below. The farther tile (6, 1)
            // is listed first, so picking (4, 1) shows that distance decides and not the order of
            // the list.
            kmtest::TestSupply::addTo(placeUnit(1, me, 0, 3), {tile(6, 1), tile(4, 1)});
        }
        TestUnit* unit = placeUnit(0, me, 2, 1, kAircraftLayer);
        auto* airplane = kmtest::attachComponent<AirplaneComponent>(unit, "airplane");
        unit->setAirplaneComponent(airplane);
        airplane->setLanded(false);
        airplane->setPlaneTurns(0);
        if (mustLand) {
            airplane->setMustLand();
        }
        airplane->findLandingTile(nullptr);
        kmtest::attachComponent<UnitMovement>(unit, "move");
        unit->setActionPoints(4);
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }
};

TEST_F(AircraftRangeTest, WithoutALandingTileTheRangeIsPlain) {
    TestUnit* unit = plane(false, false);
    unit->getMovementComponent()->showMovementRange();
    // The plain marker appears, and the three tiles that turn to glow, orange and red in the next
    // test show none of those here.
    EXPECT_TRUE(shows(tile(4, 1), Marker::Area));
    for (const auto& place : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {3, 1}, {0, 1}}) {
        EXPECT_FALSE(showsAircraftMarker(tile(place.first, place.second))) << place.first << ", " << place.second;
    }
}

TEST_F(AircraftRangeTest, TilesShowWhetherThePlaneStillGetsBackToItsLandingTile) {
    // Reach 4 (action points, no plane turns left); home (4, 1) two tiles east on the same row.
    TestUnit* unit = plane(true, false);
    ASSERT_EQ(unit->getAirplaneComponent()->getLandingTile(), tile(4, 1));
    unit->getMovementComponent()->showMovementRange();
    EXPECT_TRUE(shows(tile(4, 1), Marker::LandingGlow)) << "a landing spot near the end of the reach";
    // The way there and the way back are added up. A sum above the reach of 4 gives red, and one
    // above 4 - 3 = 1 that still fits the reach gives orange.
    EXPECT_TRUE(shows(tile(3, 1), Marker::OrangeArea)) << "there and back: 1 + 1, above reach - 3";
    EXPECT_TRUE(shows(tile(0, 1), Marker::RedArea)) << "there and back: 2 + 4, beyond the reach";
    unit->getMovementComponent()->hideMovementRange();
    // Leaves time for markers that do not vanish at once.
    runFor(1.0f);
    for (const auto& place : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {3, 1}, {0, 1}}) {
        EXPECT_FALSE(showsAircraftMarker(tile(place.first, place.second))) << place.first << ", " << place.second;
    }
}

TEST_F(AircraftRangeTest, WithTwoBasesEachTileCountsTheWayBackToItsOwnNearestBase) {
    // A second base lands planes on (0, 1): from there the way back is 0, not the 4 to (4, 1).
    kmtest::TestSupply::addTo(placeUnit(1, me, 7, 3), {tile(0, 1)});
    TestUnit* unit = plane(true, false);
    ASSERT_GE(unit->getAirplaneComponent()->getLandingBaseCount(), 2);
    unit->getMovementComponent()->showMovementRange();
    // Measured against the plane's own landing tile the sum would be 2 + 4 = 6 and the tile red.
    // Its own nearest base makes it 2 + 0 = 2, which fits the reach of 4.
    EXPECT_TRUE(shows(tile(0, 1), Marker::OrangeArea)) << "there and back: 2 + 0, above reach - 3";
    EXPECT_FALSE(shows(tile(0, 1), Marker::RedArea));
    EXPECT_TRUE(shows(tile(3, 1), Marker::OrangeArea)) << "there and back: 1 + 1 to (4, 1)";
    EXPECT_TRUE(shows(tile(4, 1), Marker::LandingGlow));
}

TEST_F(AircraftRangeTest, APlaneThatMustLandPicksItsLandingTileAsGoal) {
    for (const bool mustLand : {false, true}) {
        TestUnit* unit = plane(true, mustLand);
        UnitEventLog log({});
        log.watch(unit, {33});
        unit->getMovementComponent()->showMovementRange();
        // The goal is chosen with a delay of about 0.1 s. It must not have come after 0.05 s and
        // must have come after 0.15 s in total.
        runFor(0.05f);
        EXPECT_EQ(log.count('T', 33), 0u) << mustLand << ": a tenth of a second later";
        runFor(0.1f);
        // Task 33 carries the column and row of the landing tile, as if the player had picked it.
        const std::vector<UnitEvent> expected = {{'T', 33, 4, 1, nullptr}};
        EXPECT_EQ(log.entries, mustLand ? expected : std::vector<UnitEvent>{}) << mustLand;
        unit->getMovementComponent()->hideMovementRange();
        // The next round places its plane on the same tile of the same map, so this one has to
        // leave it.
        tile(2, 1)->removeUnit(unit);
    }
}

} // namespace
