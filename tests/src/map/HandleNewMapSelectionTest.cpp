/*
 * Checks how a unit's component answers taps on the map, mostly in two steps: a first tap previews
 * a path or a rotation and a second tap on the same tile carries it out. A tap reaches the unit as
 * task 33 with a column and row. The answer is read from the tasks the component sends back to its
 * unit, from game events 18 and 19 for a tile chosen and released, from keys in the unit's and the
 * player's contexts, and from the component's own state.
 */
#include "src/map/HandleNewMapSelection.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/ITapOffer.h"
#include "src/object/Integer.h"
#include "src/object/Message.h"
#include "src/object/TaskData.h"
#include "support/ComponentTaskLog.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using kestrelmoor::HandleNewMapSelection;
using kestrelmoor::HexTile;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;
using kmtest::ComponentTaskLog;
using kmtest::TestUnit;

namespace {

using TaskIds = std::vector<int32_t>;
using Entries = std::vector<std::array<int32_t, 3>>;

// Records events 18 and 19 as {id, column, row} for as long as it is in scope. The destructor has
// to deregister it, because these objects live on the stack and a later event would otherwise
// reach a destroyed one.
class ChosenTiles : public kestrelmoor::IGameEventReceiver {
public:
    ChosenTiles() {
        for (const int32_t id : {18, 19}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
        }
    }
    ~ChosenTiles() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        entries.push_back({message->getId(), message->getParam1(), message->getParam2()});
    }
    Entries entries;
};

// A component that acted on a tap itself and has the controller let it go by once.
class ActedOnTap : public kestrelmoor::Component, public kestrelmoor::ITapOffer {
public:
    // The owner keeps the component after the local reference is released, so the returned pointer
    // is valid only while the owner holds on to it.
    static ActedOnTap* addTo(kestrelmoor::GameObject* owner) {
        auto* offer = new ActedOnTap();
        offer->init(owner, 0, "actedOnTap", 0);
        owner->addComponent(offer);
        offer->release();
        return offer;
    }
    bool letsTapGoBy() override {
        const bool acted = pending;
        pending = false;
        ++asked;
        return acted;
    }
    bool pending = true;
    int32_t asked = 0;
};

class HandleNewMapSelectionTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(uniformRows(8, 6));
    }

    // A unit of the side with the component and a log of the tasks it sends to its unit.
    TestUnit* unitWithHandler(kestrelmoor::Player* owner, int32_t column, int32_t row, int32_t facing = 0) {
        TestUnit* unit = placeUnit(kTank, owner, column, row, kGroundLayer, facing);
        // As the factory's units: the battle's keys behind the unit's own.
        unit->getContext()->setParent(kestrelmoor::getGameContext());
        unit->setActionPoints(5);
        handler = HandleNewMapSelection::create(unit, 1);
        unit->addComponent(handler);
        // The expected lists in the tests use only these ids, so the tap's own task 33 does not
        // appear in them. A further call replaces handler and log, and the tests then observe the
        // newest unit.
        log = ComponentTaskLog::addTo(unit, {6, 50, 61, 62, 63, 69, 70});
        return unit;
    }
    void tap(Unit* unit, int32_t column, int32_t row) {
        // A tap that finds this key set is treated as taken by another component, and a handled
        // tap leaves it set. It has to be cleared before the next one.
        unit->getContext()->setObject("selection.handled", nullptr);
        TaskData task(33, column, row);
        unit->sendTask(&task);
    }
    static void send(Unit* unit, int32_t taskId, int32_t param1 = 0) {
        TaskData task(taskId, param1, 0);
        unit->sendTask(&task);
    }
    TaskIds takeTasks() {
        TaskIds ids = log->ids();
        log->received.clear();
        return ids;
    }
    // The tiles around the unit as its movement range shows them.
    void showArea(int32_t column, int32_t row) {
        // Marker 1 is what makes a tile count as in range for the component. Without this call the
        // same tap is treated as outside the range.
        for (HexTile* inRange : map->getTilesInRange(tile(column, row), 2, false)) {
            inRange->addMarker(1);
        }
    }

    HandleNewMapSelection* handler = nullptr;
    ComponentTaskLog* log = nullptr;
};

TEST_F(HandleNewMapSelectionTest, AFirstTapShowsThePathAndASecondOnTheSameTileWalksIt) {
    Unit* unit = unitWithHandler(me, 1, 1);
    kestrelmoor::getGameContext()->setObject("active.selection", unit);
    showArea(1, 1);
    ChosenTiles chosen;

    tap(unit, 3, 1);
    // Old plans are dropped with 50 before 61 asks for the new path. In the other order the new
    // path would be cleared again.
    EXPECT_EQ(takeTasks(), (TaskIds{50, 61}));
    EXPECT_EQ(chosen.entries, (Entries{{18, 3, 1}}));
    auto* path = dynamic_cast<kestrelmoor::Path*>(unit->getContext()->getObject("unit.path"));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->isFound());
    EXPECT_EQ(path->getDestination(), tile(3, 1));
    gannet::GNSprite* ownMarker = tile(1, 1)->getMarkerSprite(HexTile::Marker::Path);
    ASSERT_NE(ownMarker, nullptr);
    EXPECT_TRUE(ownMarker->isVisible());
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kPathShown);
    EXPECT_EQ(unit->getContext()->getInt("selection.handled"), 1);

    chosen.entries.clear();
    tap(unit, 3, 1);
    // The second tap sends the walk task alone. The state stays at kPathShown, because it is task
    // 64, the start of the walk, that resets it.
    EXPECT_EQ(takeTasks(), TaskIds{63});
    EXPECT_EQ(chosen.entries, Entries{}) << "the first tap chose the tile";
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kPathShown);

    // Another component dropped the plan: the same tile shows the path again.
    send(unit, 50);
    takeTasks();
    EXPECT_EQ(unit->getContext()->getObject("unit.path"), nullptr);
    EXPECT_EQ(chosen.entries, (Entries{{19, 3, 1}}));
    tap(unit, 3, 1);
    EXPECT_EQ(takeTasks(), (TaskIds{50, 61}));
}

TEST_F(HandleNewMapSelectionTest, TapsThatAreNotTheComponentsChangeOnlyTheLastTile) {
    struct Case {
        const char* name;
        bool otherSidesTurn;
        bool handledBefore;
        bool selected;
        bool inArea;
        TaskIds tasks;
        bool lastTileMoves;
    };
    const std::vector<Case> cases = {
        {"another side's unit deselects itself", true, false, true, true, {6}, false},
        {"a tap another component took", false, true, true, true, {}, true},
        {"outside the range, selected", false, false, true, false, {50, 6}, true},
        {"outside the range, not the selection", false, false, false, false, {50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 6));
        Unit* unit = unitWithHandler(c.otherSidesTurn ? enemy : me, 1, 1);
        if (c.selected) {
            kestrelmoor::getGameContext()->setObject("active.selection", unit);
        }
        if (c.inArea) {
            showArea(1, 1);
        }
        unit->getContext()->setObject("selection.handled", nullptr);
        // The key is set by hand and the task sent directly, since tap() would clear the key
        // first.
        if (c.handledBefore) {
            unit->getContext()->setObject("selection.handled", kestrelmoor::Integer::create(1));
        }
        TaskData task(33, 2, 2);
        unit->sendTask(&task);
        EXPECT_EQ(takeTasks(), c.tasks);
        EXPECT_EQ(handler->getState(), HandleNewMapSelection::kNothingShown);
        kestrelmoor::Context* sideContext = unit->getPlayer()->getContext();
        EXPECT_EQ(sideContext->getObject("game.last.tile") == tile(2, 2), c.lastTileMoves);
        // The game context outlasts this round's map and unit, so the selection is cleared before
        // the next case builds new ones.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    }
}

TEST_F(HandleNewMapSelectionTest, ResetsReturnAShownPathToNothingAndReleaseItsTile) {
    struct Case {
        const char* name;
        int32_t task;
        int32_t param;
        bool reset;
        bool pathDropped;
    };
    // For 27 and 112 the parameter decides: 27 resets with 0 but not with 1, and 112 resets with 4
    // but not with 3. A reset does not always drop the plan. Selecting, deselecting, the start of
    // the walk and the end of rotation mode return the state to nothing but leave unit.path in the
    // context.
    const std::vector<Case> cases = {
        {"range hidden", 27, 0, true, true},     {"range shown again", 27, 1, false, false},
        {"selected", 28, 0, true, false},        {"deselected", 29, 0, true, false},
        {"touch on the selection", 30, 0, true, true}, {"plans cleared", 50, 0, true, true},
        {"the walk began", 64, 0, true, false},  {"rotation mode ended", 112, 4, true, false},
        {"another mode ended", 112, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(uniformRows(8, 6));
        Unit* unit = unitWithHandler(me, 1, 1);
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        showArea(1, 1);
        tap(unit, 3, 1);
        ASSERT_EQ(handler->getState(), HandleNewMapSelection::kPathShown);
        takeTasks();
        // Created after the tap, so that the tap's own event 18 stays out of the entries.
        ChosenTiles released;
        send(unit, c.task, c.param);
        EXPECT_EQ(handler->getState(), c.reset ? HandleNewMapSelection::kNothingShown : HandleNewMapSelection::kPathShown);
        EXPECT_EQ(handler->getLastColumn(), c.reset ? -1 : 3);
        EXPECT_EQ(unit->getContext()->getObject("unit.path") == nullptr, c.pathDropped);
        // Selection and the end of the rotation mode forget the tile without a word.
        const bool releases = c.reset && c.task != 28 && c.task != 112;
        EXPECT_EQ(released.entries, (releases ? Entries{{19, 3, 1}} : Entries{}));
        if (c.pathDropped) {
            const TaskIds told = takeTasks();
            EXPECT_EQ(std::count(told.begin(), told.end(), 62), 1) << "the selection hears the plan went";
        }
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    }
}

TEST_F(HandleNewMapSelectionTest, TheLastTileAtTheOriginOnlyLosesItsMarker) {
    Unit* unit = unitWithHandler(me, 1, 1);
    handler->updateLastTile(2, 2);
    tile(2, 2)->addMarker(42);
    ASSERT_NE(tile(2, 2)->getMarkerSprite(HexTile::Marker::ControllerCursor), nullptr);
    ASSERT_TRUE(tile(2, 2)->getMarkerSprite(HexTile::Marker::ControllerCursor)->isVisible());
    // (0, 0) stands for no tile here: the old tile's cursor marker goes, but game.last.tile keeps
    // (2, 2) until another position such as (4, 3) replaces it.
    handler->updateLastTile(0, 0);
    runFor(1.0f);
    EXPECT_FALSE(tile(2, 2)->getMarkerSprite(HexTile::Marker::ControllerCursor)->isVisible());
    EXPECT_EQ(unit->getPlayer()->getContext()->getObject("game.last.tile"), tile(2, 2));
    handler->updateLastTile(4, 3);
    EXPECT_EQ(unit->getPlayer()->getContext()->getObject("game.last.tile"), tile(4, 3));
}

TEST_F(HandleNewMapSelectionTest, RotationStepsFollowTheFacingAndTheTilesDirection) {
    struct Case {
        int32_t facing;
        int32_t direction;
        int32_t stepsAway;
        int32_t steps;
    };
    // The rows fit 4 - direction - facing, wrapped by sixes into -2 to 3, with the half turn 3
    // counted as 0. Facing 0 and direction 0 give 4, which wraps to -2; facing 5 and direction 4
    // give -5, which wraps to 1; facing 0 and direction 1 give 3, so 0. The number of tiles away
    // makes no difference.
    const std::vector<Case> cases = {
        {0, 3, 2, 1},  {0, 3, 1, 1}, {0, 0, 1, -2}, {0, 1, 2, 0}, {2, 0, 1, 2},
        {3, 3, 2, -2}, {5, 4, 1, 1}, {4, 5, 2, 1},  {1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        makeRulesMap(uniformRows(8, 8));
        unitWithHandler(me, 3, 3, c.facing);
        HexTile* target = tile(3, 3)->getNeighbor(c.direction);
        if (c.stepsAway == 2) {
            target = target->getNeighbor(c.direction);
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(handler->rotationStepsTo(target), c.steps)
            << "facing " << c.facing << ", direction " << c.direction << ", " << c.stepsAway << " away";
    }
    EXPECT_EQ(handler->rotationStepsTo(tile(6, 7)), 0) << "not in line";
}

TEST_F(HandleNewMapSelectionTest, ARotationTargetIsPreviewedThenTurnedTo) {
    Unit* unit = unitWithHandler(me, 3, 3, 0);
    HexTile* target = tile(3, 3)->getNeighbor(3)->getNeighbor(3);
    target->addMarker(23);
    ASSERT_TRUE(target->hasRotationArrows());
    ChosenTiles chosen;
    const int32_t column = target->getMapPositionX();
    const int32_t row = target->getMapPositionY();
    tap(unit, column, row);
    // The preview sends no event 18. The tile is announced once, with the second tap that turns
    // the unit, unlike a path, which announces its tile on the first.
    EXPECT_EQ(takeTasks(), (TaskIds{50, 69}));
    EXPECT_EQ(handler->getPendingSteps(), 1);
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kRotationPreviewed);
    tap(unit, column, row);
    EXPECT_EQ(takeTasks(), TaskIds{70});
    EXPECT_EQ(chosen.entries, (Entries{{18, column, row}}));
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kNothingShown);
}

TEST_F(HandleNewMapSelectionTest, AnOwnVisibleTransporterIsSelectedToBoard) {
    Unit* unit = unitWithHandler(me, 1, 1);
    TestUnit* transporter = placeUnit(kTank, me, 2, 2);
    kmtest::TestTransport::addTo(transporter, 2, {kTank});
    ComponentTaskLog* transporterLog = ComponentTaskLog::addTo(transporter, {6});
    tap(unit, 2, 2);
    // The transporter receives the selection task and the tapping unit receives none. The tapped
    // tile is kept in the tapping unit's context, not in the transporter's.
    EXPECT_EQ(transporterLog->ids(), TaskIds{6});
    EXPECT_EQ(unit->getContext()->getObject("game.clicked.tile"), tile(2, 2));
    EXPECT_EQ(takeTasks(), TaskIds{});
}

TEST_F(HandleNewMapSelectionTest, AComponentThatActedOnTheTapHasItLetGoByOnce) {
    Unit* unit = unitWithHandler(me, 1, 1);
    kestrelmoor::getGameContext()->setObject("active.selection", unit);
    showArea(1, 1);
    ActedOnTap* offer = ActedOnTap::addTo(unit);

    tap(unit, 3, 1);
    // The offer answers true once, so this tap leaves no task, path or state behind. The same tap
    // below is then treated as a first one.
    EXPECT_EQ(takeTasks(), TaskIds{});
    EXPECT_EQ(unit->getContext()->getObject("unit.path"), nullptr);
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kNothingShown);
    EXPECT_EQ(offer->asked, 1);

    tap(unit, 3, 1);
    EXPECT_EQ(takeTasks(), (TaskIds{50, 61}));
    EXPECT_EQ(handler->getState(), HandleNewMapSelection::kPathShown);
    EXPECT_EQ(offer->asked, 2);
}

} // namespace
