/*
 * Checks when a camouflaged unit is revealed, from which player it stays hidden, and what its save
 * record carries. Each test builds a small map with its players, places units with just the
 * components it needs and hides one with task 97. A finder is then moved along a path, or placed
 * by hand and followed by updateVisibility(), and the unit's state is read. Whether a unit is
 * camouflaged and whether it is hidden from the active player are separate answers, and several
 * tests depend on the difference.
 */
#include "src/units/UnitCamouflage.h"

#include "src/map/Path.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/util/AnalyticsEvents.h"
#include "src/units/UnitMovement.h"
#include "src/units/UnitSaveData.h"
#include "support/GameAnalyticsHits.h"
#include "support/MapFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

using kestrelmoor::TaskData;
using kestrelmoor::UnitCamouflage;
using kestrelmoor::UnitMovement;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

namespace {

// Tiles: 0 grass, 1 cover (camouflage, air cover). Units: 0 tank, 1 to 4 camouflaged infantry (type 0,
// type 1, type 0 hidden from aircraft, type 0 mode 1), 5 plane.
constexpr const char* kCamouflageTypes = R"(
  "tiles": [
    {"key": "grass", "baseCost": 1},
    {"key": "cover", "baseCost": 1, "canCamouflage": true, "hidesFromAircraft": true}
  ],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_AIR"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["cover", 1]]}]},
      {"key": "scout0", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["cover", 1]]},
                      {"kind": "camouflage", "camouflageType": 0, "camouflageMode": 0}]},
      {"key": "scout1", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10,
       "components": [{"kind": "camouflage", "camouflageType": 1, "camouflageMode": 0}]},
      {"key": "ambush", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10,
       "components": [{"kind": "camouflage", "camouflageType": 0, "camouflageMode": 0, "camouflageFlag": 1}]},
      {"key": "silent", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["cover", 1]]},
                      {"kind": "camouflage", "camouflageType": 0, "camouflageMode": 1}]},
      {"key": "plane", "unitCategory": 1, "footprintSize": 1, "maxHealth": 10, "actionPoints": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["cover", 1]]},
                      {"kind": "airplane", "landedUnitCategory": 0}]}
    ]
  })";

class UnitCamouflageTest : public kmtest::MapFixture {
protected:
    // These ids are positions in the "types" list of kCamouflageTypes, so a type inserted or moved
    // there shifts them.
    static constexpr int32_t kTankType = 0;
    static constexpr int32_t kType0 = 1;
    static constexpr int32_t kType1 = 2;
    static constexpr int32_t kAmbush = 3;
    static constexpr int32_t kSilent = 4;
    static constexpr int32_t kPlaneType = 5;

    // Reads computerSecond while creating the players, so a test has to set it before this call.
    // Player ids run from 0 in list order, which makes sides[n] the player with id n. Units can be
    // placed only after this.
    void makeCamouflageMap(const std::vector<std::string>& rows, int32_t players = 2) {
        loadLevels({{1, rows}}, "", "", kCamouflageTypes);
        std::vector<kestrelmoor::Player*> list;
        for (int32_t id = 0; id < players; ++id) {
            list.push_back(kmtest::TestPlayer::create(id, id == 1 && computerSecond));
        }
        setPlayers(list);
        sides = list;
        makeMap();
    }
    // A unit with the components of its template that these tests need.
    TestUnit* unit(int32_t templateId, int32_t owner, int32_t column, int32_t row, int32_t layer = kGroundLayer) {
        TestUnit* made = placeUnit(templateId, sides[static_cast<size_t>(owner)], column, row, layer);
        made->setActionPoints(10);
        // These two templates have no movement entry, so their units get no movement component and
        // are not for move().
        if (templateId != kType1 && templateId != kAmbush) {
            kmtest::attachComponent<UnitMovement>(made, "move");
        }
        // The camouflaged templates are the unbroken range 1 to 4; the tank at 0 and the plane at
        // 5 fall outside it.
        if (templateId >= kType0 && templateId <= kSilent) {
            kmtest::attachComponent<UnitCamouflage>(made, "camouflage");
        }
        return made;
    }
    static void send(kestrelmoor::Unit* target, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        TaskData task(id, param1, param2);
        target->sendTask(&task);
    }
    // Walks a unit over the given tiles, listing only those it enters: a tank at (1, 2) going to
    // (3, 2) gets (2, 2) and (3, 2). The time run at the end lets the movement take place before
    // the caller checks anything.
    static void move(TestUnit* mover, const std::vector<std::pair<int32_t, int32_t>>& places) {
        kestrelmoor::Path* path = kestrelmoor::Path::createEmpty(mover);
        for (const auto& [column, row] : places) {
            path->appendTile(column, row);
        }
        // The path goes into the unit's context before the task is sent, as the task itself
        // carries no route.
        mover->getContext()->setObject("unit.path", path);
        send(mover, 63, 0, 1);
        runFor(0.3f);
    }

    std::vector<kestrelmoor::Player*> sides;
    bool computerSecond = false;
};

TEST_F(UnitCamouflageTest, AnEnemyOfTheActivePlayerSteppingNextToItRevealsIt) {
    makeCamouflageMap(uniformRows(8, 5));
    TestUnit* hidden = unit(kType0, 1, 5, 2);
    send(hidden, 97, 0, 1);
    EXPECT_TRUE(hidden->isCamouflaged());
    EXPECT_TRUE(hidden->isHiddenByCamouflage()) << "hidden from the player whose turn it is";
    TestUnit* tank = unit(kTankType, 0, 1, 2);
    UnitEventLog log({62, 63});
    // The tank stops in column 3 with the hidden unit in column 5. The next move, to column 4,
    // makes them neighbours and is the one that must reveal it.
    move(tank, {{2, 2}, {3, 2}});
    EXPECT_TRUE(hidden->isCamouflaged()) << "two tiles away";
    move(tank, {{4, 2}});
    EXPECT_FALSE(hidden->isCamouflaged());
    EXPECT_FALSE(hidden->isHiddenByCamouflage());
}

TEST_F(UnitCamouflageTest, AUnitFoundByOnePlayerStaysVisibleToThatPlayerOnly) {
    // Three players are needed: 0 owns the hidden unit, 1 finds it and 2 never comes near it.
    makeCamouflageMap(uniformRows(8, 5), 3);
    TestUnit* hidden = unit(kType1, 0, 3, 2);
    setActivePlayer(sides[2]);
    send(hidden, 97, 0, 1);
    EXPECT_TRUE(hidden->isHiddenByCamouflage());
    // Player 1's tank comes next to it during player 2's turn: player 1 has found it, player 2 has not.
    TestUnit* finder = unit(kTankType, 1, 4, 2);
    // The tank was placed and not moved, so the check for neighbours is run by hand.
    hidden->getCamouflageComponent()->updateVisibility();
    EXPECT_TRUE(hidden->isDiscoveredBy(sides[1]));
    EXPECT_TRUE(hidden->isHiddenByCamouflage());
    // The finder leaves; player 1 still sees it, player 2 still does not.
    map->getTileAt(4, 2)->removeUnit(finder);
    // The tile's list of units and the unit's own position are separate, so leaving takes three
    // steps: off the old tile, new position, onto the new tile.
    finder->setMapPosition(7, 4);
    map->getTileAt(7, 4)->addUnit(finder);
    setActivePlayer(sides[1]);
    hidden->getCamouflageComponent()->updateVisibility();
    EXPECT_FALSE(hidden->isHiddenByCamouflage());
    // Unlike the type 0 unit of the first test, which loses its camouflage when found, this type 1
    // unit keeps it and is merely visible to its finder. That is why it can be hidden again once
    // player 2 is active.
    EXPECT_TRUE(hidden->isCamouflaged());
    setActivePlayer(sides[2]);
    hidden->getCamouflageComponent()->updateVisibility();
    EXPECT_TRUE(hidden->isHiddenByCamouflage());
}

TEST_F(UnitCamouflageTest, AirCoverHidesFromAnAdjacentAircraftThatMayEvenEnterTheTile) {
    // The only cover tile is (2, 1), where the ambush unit stands, so its own tile is what hides
    // it.
    makeCamouflageMap({"0 0 0 0 0", "0 0 1 0 0", "0 0 0 0 0"});
    TestUnit* ambush = unit(kAmbush, 1, 2, 1);
    send(ambush, 97, 0, 1);
    ASSERT_TRUE(ambush->isHiddenByCamouflage());
    TestUnit* plane = unit(kPlaneType, 0, 0, 1, kAircraftLayer);
    // The helper unit() attaches no airplane component, so the plane gets it here, before its
    // first move.
    kmtest::TestAirplane::addTo(plane, false);
    UnitEventLog log({44});
    log.watch(plane, {50, 64});
    move(plane, {{1, 1}});
    EXPECT_TRUE(ambush->isCamouflaged()) << "an aircraft next to it on air cover does not find it";
    move(plane, {{2, 1}});
    // The log was started before both moves, and each was one tile long, so one task 64 per move
    // makes two.
    EXPECT_EQ(log.count('T', 64), 2u) << "the aircraft may move onto its tile";
    EXPECT_EQ(log.count('T', 50), 0u);
    EXPECT_TRUE(ambush->isCamouflaged());

    // A tank next to it finds it.
    unit(kTankType, 0, 3, 1);
    // Nothing has changed for the hidden unit, which is still on its cover tile: the finder being
    // a land unit makes the difference.
    ambush->getCamouflageComponent()->updateVisibility();
    EXPECT_FALSE(ambush->isCamouflaged());
}

TEST_F(UnitCamouflageTest, SilentRunningKeepsTheCamouflageOnlyWhenLeavingCover) {
    kmtest::GameAnalyticsHits hits;
    struct Case {
        const char* name;
        int32_t startColumn;
        bool silentRunning;
        bool keeps;
        size_t silentTilesReported;
    };
    // Column 1 is cover and the rest of the row is grass. The first two cases go from column 1 to
    // 2 and differ only in silent running; the third goes from 3 to 4 and loses the camouflage
    // though it runs silently, because it didn't start on cover.
    const Case cases[] = {
        {"from cover, silent", 1, true, true, 1},
        {"from cover, not silent", 1, false, false, 0},
        {"from grass, silent", 3, true, false, 0},
    };
    for (const Case& c : cases) {
        // Starts the recorded events afresh, or the one reported in the first case would be
        // counted again in the later ones.
        hits.restartWithProfile();
        makeCamouflageMap({"0 0 0 0 0 0", "0 1 0 0 0 0", "0 0 0 0 0 0"});
        TestUnit* silent = unit(kSilent, 0, c.startColumn, 1);
        send(silent, 97, 0, 1);
        EXPECT_TRUE(silent->getCamouflageComponent()->isCamouflageModeActive()) << "mode 1 runs silently";
        // Hiding has just switched the mode on, so the case's own value must be set after task 97
        // and before the move.
        silent->getCamouflageComponent()->setModeActive(c.silentRunning);
        move(silent, {{c.startColumn + 1, 1}});
        EXPECT_EQ(silent->isCamouflaged(), c.keeps) << c.name;
        const std::vector<std::string> events = hits.withAchievements();
        EXPECT_EQ(std::count(events.begin(), events.end(), "TILES_MOVED_SILENT_RUN|TILES_MOVED_SILENT_RUN|"), c.silentTilesReported)
            << c.name;
        // The fixture sets up and tears down once per test, while this loop builds a map per case,
        // so each pass takes down its own game, map and scene before the next.
        resetGame();
        map->cleanup();
        map.reset();
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
        scene.reset();
    }
}

TEST_F(UnitCamouflageTest, ARevealDuringTheComputersTurnCompletesAtOnce) {
    // Has to come before the map is made, since the players are created there.
    computerSecond = true;
    makeCamouflageMap(uniformRows(8, 5));
    TestUnit* hidden = unit(kType0, 0, 3, 2);
    send(hidden, 97, 0, 1);
    runFor(0.1f);
    setActivePlayer(sides[1]);
    UnitEventLog log({62, 63});
    unit(kTankType, 1, 4, 2);
    hidden->getCamouflageComponent()->updateVisibility();
    // No time runs between the update and these checks, so the reveal must have finished inside
    // the call and not through a later frame.
    EXPECT_FALSE(hidden->isCamouflaged());
    EXPECT_FALSE(hidden->getCamouflageComponent()->isEnding()) << "the end's completion ran already";
}

} // namespace

namespace {

TEST_F(UnitCamouflageTest, TheSaveRecordKeepsWhetherTheUnitWasAttackedThisTurn) {
    makeCamouflageMap(uniformRows(6, 4));
    TestUnit* saved = unit(kType0, 0, 1, 1);
    saved->getCamouflageComponent()->setAttacked(true);
    const kestrelmoor::UnitSaveData record = saved->getSaveData();
    EXPECT_TRUE(record.attackedThisTurn);
    // A second unit with a fresh component, so the flag checked below can have come only from the
    // record.
    TestUnit* restored = unit(kType0, 0, 3, 1);
    restored->applySaveData(record);
    EXPECT_TRUE(restored->getCamouflageComponent()->isAttacked());
    // A new turn forgets it.
    kestrelmoor::PlayerMessage turn(6, 0, 1, sides[0]);
    // Nothing here calls the component itself: it has to receive the message from the dispatcher
    // and clear the flag before dispatchEvent() returns.
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&turn);
    EXPECT_FALSE(restored->getCamouflageComponent()->isAttacked());
}

} // namespace
