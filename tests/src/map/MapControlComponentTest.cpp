/*
 * Sends tasks to the map and checks both results: the messages 21 and 23 that go out through the
 * shared dispatcher, and the tasks that reach the units. A unit placed by unitAt carries a log
 * component, which tasksOf reads back. A test places units, sets the active selection in the game
 * context, starts a TileMessages log and then taps, since the log records just what is sent while
 * it lives. Tasks 6, 8 and 10 carry a screen point, while 7, 9, 11 and 120 carry a column and a
 * row.
 */
#include "src/map/MapControlComponent.h"

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"
#include "support/ComponentTaskLog.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;
using kmtest::ComponentTaskLog;
using kmtest::TestUnit;

namespace {

// The map's messages 21, 22 and 23 as (id, column, row).
class TileMessages : public kestrelmoor::IGameEventReceiver {
public:
    TileMessages() {
        for (const int32_t id : {21, 23}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
        }
    }
    // The log is a local of a test while the dispatcher is shared, so it has to sign off before
    // its memory goes.
    ~TileMessages() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        entries.push_back({message->getId(), message->getParam1(), message->getParam2()});
    }
    std::vector<std::array<int32_t, 3>> entries;
};

using Entries = std::vector<std::array<int32_t, 3>>;
using TaskIds = std::vector<int32_t>;

class MapControlComponentTest : public kmtest::RulesFixture {
protected:
    // The viewer flags are set on the tiles of the map built here. A test that calls makeRulesMap
    // again has to repeat the loop if it wants the same start.
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(uniformRows(8, 6));
        for (int32_t column = 0; column < 8; ++column) {
            for (int32_t row = 0; row < 6; ++row) {
                tile(column, row)->changeViewers(false, false);
            }
        }
    }

    // A unit whose tasks 6, 8, 10 and 12 are logged.
    TestUnit* unitAt(kestrelmoor::Player* owner, int32_t column, int32_t row, int32_t layer = kGroundLayer) {
        TestUnit* unit = placeUnit(kTank, owner, column, row, layer);
        logs.push_back(ComponentTaskLog::addTo(unit, {6, 8, 10, 12}));
        return unit;
    }
    // Gives an empty list both for a unit without a log and for one that received none of the
    // logged tasks, so an empty result means something just for units from unitAt.
    static TaskIds tasksOf(Unit* unit) {
        auto* log = dynamic_cast<ComponentTaskLog*>(unit->getComponentByName("taskLog"));
        return log ? log->ids() : TaskIds{};
    }
    // An own mine in the tile's mine slot.
    TestUnit* mineAt(int32_t column, int32_t row) {
        // Not built by unitAt, so it has no task log. The mine component goes on first: the unit
        // is already a mine when the tile takes it in.
        TestUnit* mine = TestUnit::create(kTank, me, 5);
        kmtest::TestMine::addTo(mine, true);
        mine->setMapPosition(column, row);
        map->addChildAtMapPosition(column, row, mine, 5);
        tile(column, row)->addUnit(mine);
        return mine;
    }
    static void select(Unit* unit) { kestrelmoor::getGameContext()->setObject("active.selection", unit); }
    static void setMode(Unit* unit, int32_t mode) { unit->getContext()->setInt("unit.interactionmode", mode); }

    // The screen point of a tile's centre (also of a position off the map).
    gannet::GNPoint screenPointOf(int32_t column, int32_t row) {
        return map->convertToWorldSpace(map->getTilePosition(column, row));
    }
    // Task parameters are integers, so the point's floats are packed with taskParamFromFloat.
    // Tasks that expect a column and a row must go through sendInts instead, which passes the
    // numbers as they are.
    void send(int32_t taskId, gannet::GNPoint point) {
        TaskData task(taskId, kestrelmoor::taskParamFromFloat(point.x), kestrelmoor::taskParamFromFloat(point.y));
        map->sendTask(&task);
    }
    void tapTile(int32_t column, int32_t row) { send(6, screenPointOf(column, row)); }
    void sendInts(int32_t taskId, int32_t column, int32_t row) {
        TaskData task(taskId, column, row);
        map->sendTask(&task);
    }
    kestrelmoor::MapControlComponent* control() const { return map->getMapControlComponent(); }

    std::vector<ComponentTaskLog*> logs;
};

TEST_F(MapControlComponentTest, TapPositionsRoundTripThroughTheTiltedMap) {
    // The position (12, 2) lies off the 8 by 6 map. The conversion does not clamp it, and the taps
    // outside the map in the next test depend on that. The casts below drop the fraction of the
    // returned position.
    for (const auto& [column, row] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 2}, {7, 5}, {12, 2}}) {
        const gannet::GNPoint local = map->convertToNodeSpace(screenPointOf(column, row));
        const gannet::GNPoint place = map->getMapPositionAt(local.x, local.y);
        EXPECT_EQ(static_cast<int32_t>(place.x), column);
        EXPECT_EQ(static_cast<int32_t>(place.y), row);
    }
}

TEST_F(MapControlComponentTest, EnabledTilesDecideWhatATapOutsideThemReachesAndTell) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> enabled;
        std::pair<int32_t, int32_t> selectionAt, tapped;
        Entries messages;
        TaskIds selectionTasks;
    };
    const std::vector<Case> cases = {
        {"outside the map, nothing singled out", {}, {1, 1}, {12, 2}, {{21, 12, 2}}, {6}},
        {"another tile than the enabled one under the selection", {{3, 3}}, {3, 3}, {5, 4}, {}, {6}},
        {"another tile, the selection off the enabled one", {{3, 3}}, {1, 1}, {5, 4}, {}, {}},
        {"the enabled tile, empty", {{3, 3}}, {1, 1}, {3, 3}, {{21, 3, 3}}, {12}},
        {"a null entry lets the outside tap tell", {{12, 2}}, {1, 1}, {12, 2}, {{21, 12, 2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Task 119 empties the list of enabled tiles and 120 adds one, so each case starts without
        // a restriction, whatever the case before it left.
        sendInts(119, 0, 0);
        for (const auto& [column, row] : c.enabled) {
            sendInts(120, column, row);
        }
        // The position (12, 2) counts as well: the list then has one entry although the map has no
        // tile there.
        EXPECT_EQ(control()->getEnabledTileCount(), static_cast<int32_t>(c.enabled.size()));
        TestUnit* selected = unitAt(me, c.selectionAt.first, c.selectionAt.second);
        select(selected);
        TileMessages messages;
        tapTile(c.tapped.first, c.tapped.second);
        EXPECT_EQ(messages.entries, c.messages);
        // With (3, 3) enabled and a tap on (5, 4), the selected unit gets 6 if it stands on (3, 3)
        // and nothing if it stands on (1, 1). A tap on the enabled, empty (3, 3) brings it 12
        // instead.
        EXPECT_EQ(tasksOf(selected), c.selectionTasks);
        select(nullptr);
        // The cases share one map, so the unit must leave both the tile and the map; otherwise the
        // next case would find a second unit on (1, 1).
        tile(c.selectionAt.first, c.selectionAt.second)->removeUnit(selected);
        selected->removeFromParentAndCleanup(true);
    }
    sendInts(119, 0, 0);
    EXPECT_EQ(control()->getEnabledTileCount(), 0);
    // An empty list means no restriction: a tile that was never added counts as enabled.
    EXPECT_TRUE(control()->isTileEnabled(tile(6, 5)));
}

TEST_F(MapControlComponentTest, CrowdedTilesOpenTheWheelUnlessTheSelectionOrOneTargetDecides) {
    struct Case {
        const char* name;
        bool selectOwnOnTile;
        bool attacker;
        int32_t mode;
        // 1: one of the own units is a transporter with room for the selection; 2: the selection carries them.
        int32_t transport;
        Entries messages;
    };
    // The tapped tile holds two own tanks and an enemy in each case. Message 21 comes with each
    // tap; 23 follows if neither a selection on the tile, a single target in attack mode nor a
    // possible boarding settles what the tap means.
    const std::vector<Case> cases = {
        {"two own units, nothing selected", false, false, 0, 0, {{21, 3, 3}, {23, 3, 3}}},
        {"one of them selected", true, false, 0, 0, {{21, 3, 3}}},
        {"an attacker elsewhere, no attack mode", false, true, 0, 0, {{21, 3, 3}, {23, 3, 3}}},
        {"attack mode with one target among the two", false, true, 3, 0, {{21, 3, 3}}},
        {"the attacker can board one of them", false, true, 0, 1, {{21, 3, 3}}},
        {"the attacker can carry them", false, true, 0, 2, {{21, 3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map for each case, so that no unit, transporter or attack carries over from the
        // one before.
        makeRulesMap(uniformRows(8, 6));
        for (int32_t column = 0; column < 8; ++column) {
            for (int32_t row = 0; row < 6; ++row) {
                tile(column, row)->changeViewers(false, false);
            }
        }
        TestUnit* first = unitAt(me, 3, 3);
        TestUnit* second = unitAt(me, 3, 3);
        TestUnit* target = unitAt(enemy, 3, 3);
        if (c.transport == 1) {
            // The attacker is a tank too, so the second unit has room for it and the tap is
            // settled without message 23.
            kmtest::TestTransport::addTo(second, 2, {kTank});
        }
        if (c.selectOwnOnTile) {
            select(first);
        }
        if (c.attacker) {
            TestUnit* attacker = unitAt(me, 1, 1);
            kmtest::TestAttack* attack = kmtest::TestAttack::addTo(attacker, {1.0f}, 10);
            // Just the enemy is marked, which leaves one target among the three units. In mode 3
            // that settles the tap; in mode 0 the same mark does not count and 23 is sent.
            attack->markTarget(target);
            kmtest::TestAttackHandler::addTo(attacker, attack);
            if (c.transport == 2) {
                kmtest::TestTransport::addTo(attacker, 2, {kTank});
            }
            setMode(attacker, c.mode);
            select(attacker);
        }
        TileMessages messages;
        tapTile(3, 3);
        EXPECT_EQ(messages.entries, c.messages);
        select(nullptr);
    }
}

TEST_F(MapControlComponentTest, AnEnemyOutsideTheAreaIsSelectedAndTheTileRemembered) {
    TestUnit* selected = unitAt(me, 1, 1);
    TestUnit* foe = unitAt(enemy, 4, 4);
    select(selected);
    tapTile(4, 4);
    // The selected unit has no attack here, so the foe gets the tap itself. The selection receives
    // no task, but its context keeps the tapped tile.
    EXPECT_EQ(tasksOf(foe), TaskIds{6});
    EXPECT_EQ(tasksOf(selected), TaskIds{});
    EXPECT_EQ(selected->getContext()->getObject("game.clicked.tile"), tile(4, 4));
}

TEST_F(MapControlComponentTest, AnOwnMineTileGoesToAGroundUnitOnlyAsARotationTarget) {
    struct Case {
        const char* name;
        bool aircraft;
        bool rotationTarget;
        TaskIds selectionTasks;
    };
    const std::vector<Case> cases = {
        {"ground unit", false, false, {}},
        {"ground unit, rotation target", false, true, {12}},
        {"aircraft", true, false, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 6));
        TestUnit* selected = unitAt(me, 1, 1);
        if (c.aircraft) {
            kmtest::TestAirplane::addTo(selected, false);
        }
        mineAt(3, 3);
        if (c.rotationTarget) {
            // The marker is the sole difference between the first two cases: with it the ground
            // unit receives 12 for the mine's tile, without it nothing. The aircraft needs no
            // marker.
            tile(3, 3)->addMarker(23);
        }
        select(selected);
        tapTile(3, 3);
        EXPECT_EQ(tasksOf(selected), c.selectionTasks);
        select(nullptr);
    }
}

TEST_F(MapControlComponentTest, AStackedTileWithoutWheelPicksOneUnitInTheCandidateOrder) {
    struct Case {
        const char* name;
        std::vector<bool> ownUnits;
        size_t picked;
    };
    // The flags list the units in the order they are placed, and picked is an index into that
    // order. An own unit wins whether it came first or second; among enemies the first one placed
    // wins. No row has two own units, so no message 23 is expected.
    const std::vector<Case> cases = {
        {"two enemies: the one left last", {false, false}, 0},
        {"an enemy over an own unit: the own one", {false, true}, 1},
        {"an own unit over an enemy: the own one", {true, false}, 0},
        {"three enemies", {false, false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 6));
        for (int32_t column = 0; column < 8; ++column) {
            for (int32_t row = 0; row < 6; ++row) {
                tile(column, row)->changeViewers(false, false);
            }
        }
        std::vector<TestUnit*> stack;
        for (const bool own : c.ownUnits) {
            stack.push_back(unitAt(own ? me : enemy, 2, 2));
        }
        TileMessages messages;
        tapTile(2, 2);
        EXPECT_EQ(messages.entries, (Entries{{21, 2, 2}}));
        for (size_t i = 0; i < stack.size(); ++i) {
            EXPECT_EQ(tasksOf(stack[i]), i == c.picked ? TaskIds{6} : TaskIds{}) << i;
        }
    }
}

TEST_F(MapControlComponentTest, SelectingByPositionOutsideTheMapDoesNothing) {
    TestUnit* selected = unitAt(me, 1, 1);
    TestUnit* other = unitAt(me, 4, 2);
    select(selected);
    TileMessages messages;
    // Columns run from 0 to 7 and rows from 0 to 5, so each position is just one step outside: -1
    // below the range, 8 and 6 above it.
    for (const auto& [column, row] : std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {8, 2}, {0, 6}}) {
        sendInts(7, column, row);
    }
    EXPECT_EQ(messages.entries, Entries{});
    EXPECT_EQ(tasksOf(selected), TaskIds{});

    sendInts(7, 4, 2);
    sendInts(7, 5, 5);
    EXPECT_EQ(messages.entries, (Entries{{21, 4, 2}, {21, 5, 5}}));
    EXPECT_EQ(tasksOf(other), TaskIds{6});
    // The 6 that went to the other unit did not change the active selection, so the empty tile (5,
    // 5) still sends its 12 to the unit selected at the start.
    EXPECT_EQ(tasksOf(selected), TaskIds{12});
}

TEST_F(MapControlComponentTest, LongPressesReachTheUnitOfAnEnabledTile) {
    TestUnit* pressed = unitAt(me, 2, 3);
    unitAt(enemy, 5, 1);
    sendInts(9, 2, 3);
    sendInts(11, 2, 3);
    sendInts(9, 4, 4);
    send(8, screenPointOf(2, 3));
    send(10, screenPointOf(2, 3));
    send(8, screenPointOf(4, 4));
    // Tasks 9 and 11 name the tile and reach the unit as 8 and 10; tasks 8 and 10 find the tile by
    // its screen point and arrive under their own ids. The two presses on (4, 4) find no unit and
    // leave no entry.
    EXPECT_EQ(tasksOf(pressed), (TaskIds{8, 10, 8, 10}));

    // As soon as one tile is enabled the others are not, so presses on (2, 3) stop arriving in
    // either form.
    sendInts(120, 5, 1);
    sendInts(9, 2, 3);
    send(8, screenPointOf(2, 3));
    EXPECT_EQ(tasksOf(pressed), (TaskIds{8, 10, 8, 10})) << "the tile is not enabled";
}

} // namespace
