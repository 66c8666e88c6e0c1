// Capturing: which units the captor marks, its two taps, the walk next to the target and the hand-over, on
// a drawn rules map with the capture types below.
#include "src/units/UnitCaptor.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/audio/SoundSystem.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/players/Player.h"
#include "src/units/UnitMovement.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ResourceFolders.h"
#include "support/RulesFixture.h"
#include "support/SoundFixture.h"
#include "support/UnitEventLog.h"
#include "support/QuestEventNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::Unit;
using kestrelmoor::UnitCaptor;
using kmtest::TestUnit;
using kmtest::UnitEvent;
using kmtest::UnitEventLog;

// 0 soldier: captures, 3 action points; 1 depot: capturable building; 2 tank; 3 plane; 4 truck: captures,
// uses fuel.
constexpr const char* kCaptureTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}, {"key": "water", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_AIR"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "soldier", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 3,
       "canCapture": true, "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "maxHealth": 30, "isCapturable": true},
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 3,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "plane", "unitCategory": 1, "footprintSize": 1, "maxHealth": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1]]},
                      {"kind": "airplane", "landedUnitCategory": 0}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10, "actionPoints": 6,
       "canCapture": true,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10, "costs": [["grass", 1], ["water", -1]]}]}
    ]
  })";
// These constants are positions in the "types" list above, so adding or moving a type there means
// renumbering them here.
constexpr int32_t kSoldier = 0;
constexpr int32_t kDepot = 1;
constexpr int32_t kTankType = 2;
constexpr int32_t kPlaneType = 3;
constexpr int32_t kTruck = 4;
// Message ids the two-tap test records. 15 and 16 frame the choice of a target, 50 goes out at the
// start of the capture and 51 at its end.
const std::vector<int32_t> kCaptureMessages = {12, 15, 16, 50, 51};

// The values of the capture ends (message 51), oldest first.
class CaptureEnds : public kestrelmoor::IGameEventReceiver {
public:
    // Registers itself for message 51 as soon as it is constructed, so it has to exist before the
    // capture that it observes is started.
    CaptureEnds() { kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, 51, 0); }
    // The receiver lives on the stack of one test pass. It takes itself off here, so that the
    // shared dispatcher does not keep a pointer to it into the next pass.
    ~CaptureEnds() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        // A message of another class adds nothing, so the list has one value for each
        // UnitInteractionMessage and a test can compare the whole list, as in {0} for one failed
        // capture.
        if (auto* end = dynamic_cast<kestrelmoor::UnitInteractionMessage*>(message)) {
            values.push_back(end->getValue());
        }
    }
    std::vector<int32_t> values;
};

// Each test starts on a fresh map from SetUp. Tests that run a table of cases call newMap again
// for each case, which makes the units and players taken before that call stale.
class UnitCaptorTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        newMap();
    }
    void TearDown() override {
        // The speed is set on the game context and not on the map, so dropping the map would not
        // undo it. Resetting it keeps a test that ran with animations from slowing the captures of
        // the next one.
        kestrelmoor::getGameContext()->setFloat("animation.speed", 0.0f);
        kmtest::ScopedQuestEventNames::clear();
        RulesFixture::TearDown();
    }

    void newMap() {
        // There is no map yet when SetUp calls this. On the later calls inside a test the old one
        // has to go before new levels are loaded.
        if (map) {
            dropMap();
        }
        // Columns run from 0 to 8 and rows from 0 to 4, and the coordinates in the tests have to
        // stay inside that. The ground is the same everywhere, so path costs depend on distance
        // alone.
        loadLevels({{1, uniformRows(9, 5)}}, "", "", kCaptureTypes);
        // Both sides are assigned anew for each map. Code that needs them has to read the members
        // after newMap and not keep an earlier copy.
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }

    // At its full values, with its movement component.
    TestUnit* unitAt(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                     int32_t layer = kGroundLayer) {
        // The unit is placed first and then filled to the values of its type, so a soldier starts
        // with 3 action points and a truck with 6. Tests that need less lower them afterwards.
        TestUnit* unit = placeUnit(templateId, owner, column, row, layer);
        unit->resetHealth();
        unit->resetFuel();
        unit->resetActionPoints();
        // The depot type lists no movement component, so it gets none; the other types can walk or
        // fly and need one for path searches.
        if (templateId != kDepot) {
            kmtest::attachComponent<kestrelmoor::UnitMovement>(unit, "move");
        }
        return unit;
    }
    TestUnit* captorAt(int32_t column, int32_t row, int32_t templateId = kSoldier) {
        TestUnit* unit = unitAt(templateId, me, column, row);
        // The member is overwritten on each call, so it refers to the captor made last, and
        // marked() answers for that one only.
        captor = kmtest::attachComponent<UnitCaptor>(unit, "capture_captor");
        return unit;
    }
    // The task exists only during this call. The tests read marks and owners right after it, so
    // they rely on sendTask reaching the unit's components before it returns.
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }
    static void tap(Unit* unit, Unit* tapped) {
        // Cleared before each tap, so that a value found afterwards comes from this tap and not
        // from an earlier one.
        unit->getContext()->setObject("selection.handled", nullptr);
        kestrelmoor::ObjectTaskData task(kestrelmoor::kUnitTappedTask, tapped);
        unit->sendTask(&task);
    }
    // Starts the capture directly, without selection, marks or the two taps. The replayed flag
    // tells the captor that the action comes from a recording.
    static void capture(Unit* unit, Unit* target, bool replayed = false) {
        kestrelmoor::UnitInteractionTaskData start(kestrelmoor::kCaptureTask, unit, target);
        unit->sendTask(&start.setReplayed(replayed));
    }
    // The frames of a capture and the queued messages after it.
    static void settle(float seconds = 1.5f) {
        // The time is cut into tenths of a second and the dispatcher is updated after each, so a
        // message queued in one step is delivered before the next step begins.
        for (float passed = 0.0f; passed < seconds; passed += 0.1f) {
            runFor(0.1f);
            kestrelmoor::GameEventDispatcher::sharedInstance()->update(0.0f);
        }
    }
    bool marked(const Unit* unit) const { return captor->isTarget(unit); }

    UnitCaptor* captor = nullptr;
};

// The depot is two columns from the captor, so the walk to the tile between them costs 1 of the
// soldier's 3 action points. Reach therefore never decides a case; only owner, guard and flags do.
TEST_F(UnitCaptorTest, TheSearchMarksReachableUnguardedCapturableUnitsOfOtherSidesOnly) {
    struct Case {
        const char* name;
        // Places the units around a depot of the enemy at (4, 2); the captor stands at (2, 2).
        std::function<void(TestUnit* depot)> arrange;
        bool marked;
    };
    // The lambdas capture the fixture and not the players. They read me and enemy when they run,
    // which is after newMap has replaced both.
    const Case cases[] = {
        {"an unguarded enemy depot", [](TestUnit*) {}, true},
        {"next to a ground unit of its side",
         [this](TestUnit*) { unitAt(kTankType, enemy, 5, 2); }, false},
        {"a flying aircraft of its side does not guard",
         [this](TestUnit*) {
             // The flag passed to the airplane double and the layer have to agree: false with the
             // aircraft layer is a plane in flight, true with the low air layer one that has
             // landed.
             kmtest::TestAirplane::addTo(unitAt(kPlaneType, enemy, 5, 2, kAircraftLayer), false);
         },
         true},
        {"a landed aircraft does",
         [this](TestUnit*) {
             // On the ground the plane counts by its landedUnitCategory, 0, which is the land
             // category, so it guards the depot just as the tank does.
             kmtest::TestAirplane::addTo(unitAt(kPlaneType, enemy, 5, 2, kLowAirLayer), true);
         },
         false},
        {"a capturable neighbour of its side does not guard",
         [this](TestUnit*) { unitAt(kDepot, enemy, 5, 2); }, true},
        {"a unit of another side does not guard",
         [this](TestUnit*) { unitAt(kTankType, me, 5, 2); }, true},
        {"a neutral depot guarded by a neutral tank",
         [this](TestUnit* depot) {
             // Depot and tank both have no player here, and that counts as the same side: neutral
             // units guard neutral buildings.
             depot->setPlayer(nullptr);
             unitAt(kTankType, nullptr, 5, 2);
         },
         false},
        {"a neutral depot next to an enemy tank",
         [this](TestUnit* depot) {
             // Only the depot loses its owner. The tank next to it still belongs to the enemy, so
             // the two are on different sides and the tank is no guard.
             depot->setPlayer(nullptr);
             unitAt(kTankType, enemy, 5, 2);
         },
         true},
        {"an own depot", [this](TestUnit* depot) { depot->setPlayer(me); }, false},
        {"a script forbade it", [](TestUnit* depot) { depot->setCanBeCaptured(false); }, false},
        {"not attackable", [](TestUnit* depot) { depot->setIsAttackable(false); }, false},
        {"invisible", [](TestUnit* depot) { depot->setHiddenByFog(true, 0.0f); }, false},
        {"the tank itself is no building",
         [this](TestUnit* depot) {
             // The depot has to leave the tile before the tank takes it, so that the lookup after
             // arrange finds the tank.
             map->getTileAt(4, 2)->removeUnit(depot);
             unitAt(kTankType, enemy, 4, 2);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newMap();
        TestUnit* soldier = captorAt(2, 2);
        TestUnit* depot = unitAt(kDepot, enemy, 4, 2);
        c.arrange(depot);
        // Looked up only after arrange, because one case puts a different unit on the tile; the
        // depot pointer would then be the wrong unit to ask about.
        Unit* found = map->getTileAt(4, 2)->getUnit();
        // The return value says whether the search found a target at all, and the mark says
        // whether it was this unit. Both are checked, so a search that reports success without
        // marking the unit fails.
        EXPECT_EQ(captor->findTargets(), c.marked);
        EXPECT_EQ(marked(found), c.marked);
        (void)soldier;
    }
}

// A soldier with 3 points takes the depot at column 4, where the path costs 3, but not the one at
// column 5, where it costs 4. The truck has 6 points, so at column 4 its fuel decides: 3 is
// enough, 2 is not.
TEST_F(UnitCaptorTest, TheWalkMustFitTheActionPointsAndTheFuel) {
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t depotColumn;
        // It limits only the truck, whose movement names usesFuel; the soldier rows carry 10 so
        // that the table stays uniform.
        int32_t fuel;
        bool marked;
    };
    // From column 0 a depot at column d is reached on the tile before it: a path of d - 1 points.
    const Case cases[] = {
        {"exactly the action points", kSoldier, 4, 10, true},
        {"one point more", kSoldier, 5, 10, false},
        {"adjacent: a path of cost 0", kSoldier, 1, 10, true},
        {"the fuel is enough for the tiles", kTruck, 4, 3, true},
        {"one tile more than the fuel", kTruck, 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newMap();
        TestUnit* unit = captorAt(0, 2, c.templateId);
        // Replaces the full tank that unitAt has just filled, so it has to come after captorAt and
        // before the search.
        unit->setFuel(c.fuel);
        TestUnit* depot = unitAt(kDepot, enemy, c.depotColumn, 2);
        captor->findTargets();
        EXPECT_EQ(marked(depot), c.marked);
    }
}

TEST_F(UnitCaptorTest, OnlyTheActivePlayersCaptorMarksAndSelectionMarksAgain) {
    TestUnit* soldier = captorAt(2, 2);
    TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
    // No message ids are given, so the log holds nothing but the mark and unmark tasks that reach
    // the depot.
    UnitEventLog log({});
    log.watch(depot, {40, 41});
    send(soldier, kestrelmoor::kSelectedTask);
    EXPECT_TRUE(marked(depot));
    send(soldier, kestrelmoor::kUnselectedTask);
    EXPECT_FALSE(marked(depot));
    send(soldier, kestrelmoor::kButtonOffTask);
    EXPECT_TRUE(marked(depot)) << "a button turned off marks again";
    send(soldier, kestrelmoor::kButtonOnTask, 1);
    EXPECT_TRUE(marked(depot)) << "camouflage leaves the marks";
    send(soldier, kestrelmoor::kButtonOnTask, 2);
    EXPECT_FALSE(marked(depot)) << "another mode clears them";
    // One entry for each change: selecting marks (40), unselecting clears (41), the button turned
    // off marks again (40), mode 2 clears (41). Mode 1 adds no entry, so it leaves the marks alone
    // and does not clear and set them anew.
    const std::vector<UnitEvent> expected = {{'T', 40, 0, 0, nullptr}, {'T', 41, 0, 0, nullptr},
                                             {'T', 40, 0, 0, nullptr}, {'T', 41, 0, 0, nullptr}};
    EXPECT_EQ(log.entries, expected);

    // The same captor gets the same selection task as before. Only the active player has changed,
    // so that alone keeps the mark away.
    setActivePlayer(enemy);
    send(soldier, kestrelmoor::kSelectedTask);
    EXPECT_FALSE(marked(depot)) << "not the active player's unit";
}

TEST_F(UnitCaptorTest, TwoTapsOnAnAdjacentTargetTakeItWithoutAWalk) {
    const kmtest::ScopedQuestEventNames questNames;
    kestrelmoor::getGameContext()->setInt("game.mode", 0);
    TestUnit* soldier = captorAt(2, 2);
    TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
    TestUnit* other = unitAt(kDepot, enemy, 2, 3);
    TestUnit* stranger = unitAt(kTankType, enemy, 6, 4);
    send(soldier, kestrelmoor::kSelectedTask);
    // Created after the selection, so the marks set by selecting are not in it and the recorded
    // sequence begins with the taps.
    UnitEventLog log(kCaptureMessages);
    log.watch(depot, {40, 41, 78});
    // Task 78 is watched on both units and appears twice in the expected sequence. Task 63 is
    // watched on the soldier only to show that it does not come.
    log.watch(soldier, {63, 77, 78});

    tap(soldier, stranger);
    EXPECT_EQ(soldier->getContext()->getObject("selection.handled"), nullptr) << "not a target: not consumed";
    // The first tap only chooses the target and consumes the tap. Nothing changes hands until the
    // same unit is tapped again.
    tap(soldier, depot);
    EXPECT_EQ(captor->getChosenTarget(), depot);
    EXPECT_EQ(soldier->getContext()->getInt("selection.handled"), 1);
    tap(soldier, depot);
    settle();

    EXPECT_EQ(depot->getPlayer(), me);
    EXPECT_EQ(depot->getPreviousPlayer(), enemy);
    // The soldier had 3 points and did not walk, so the capture itself used up what was left.
    EXPECT_EQ(soldier->getActionPoints(), 0);
    EXPECT_EQ(me->getBuildingsCaptured(), 1);
    EXPECT_EQ(log.count('T', 63), 0u) << "no walk";
    const std::vector<UnitEvent> capture = {
        {'T', 40, 1, 0, nullptr},                                                     // first tap
        {'M', 15, 0, 0, nullptr}, {'T', 41, 0, 0, nullptr}, {'M', 16, 0, 0, nullptr}, // the confirming tap
        {'T', 41, 0, 0, nullptr}, {'T', 77, 0, 0, nullptr}, {'M', 50, 0, 0, nullptr}, // marks cleared, start
        {'M', 12, 0, 0, nullptr}, {'T', 78, 0, 0, nullptr}, {'T', 78, 0, 0, nullptr}, // hand-over
        {'M', 51, 0, 0, nullptr},                                                     // queued
    };
    std::vector<UnitEvent> seen;
    for (const UnitEvent& entry : log.entries) {
        // Task 40 with parameter 1 marks the chosen target and with 0 an ordinary one. The
        // ordinary marks are left out, so the comparison covers only the choice and the capture.
        if (entry.id != 40 || entry.param1 == 1) {
            seen.push_back(entry);
        }
    }
    EXPECT_EQ(seen, capture);
    // The captor's own side now: only the other adjacent depot is marked again, at no cost.
    EXPECT_FALSE(marked(depot));
    EXPECT_TRUE(marked(other));
    const std::vector<std::string> quests = kmtest::ScopedQuestEventNames::sent();
    EXPECT_EQ(quests, std::vector<std::string>{"QUEST_EVENT_CAPTURE_BUILDING"});
}

TEST_F(UnitCaptorTest, CancellingDropsOnlyTheChosenTargetAndAnotherTapMovesTheChoice) {
    TestUnit* soldier = captorAt(2, 2);
    TestUnit* first = unitAt(kDepot, enemy, 3, 2);
    TestUnit* second = unitAt(kDepot, enemy, 2, 3);
    send(soldier, kestrelmoor::kSelectedTask);
    UnitEventLog log({15, 16});
    log.watch(first, {40, 41});
    tap(soldier, first);
    tap(soldier, second);
    // The choice moves with the tap; tapping a second target neither confirms the first nor starts
    // a capture.
    EXPECT_EQ(captor->getChosenTarget(), second);
    send(soldier, kestrelmoor::kCancelInteractionTask);
    EXPECT_EQ(captor->getChosenTarget(), nullptr);
    // Task 41 with parameter 1 took away only the choice. The ordinary mark on the first depot is
    // still there, so it can be tapped again.
    EXPECT_TRUE(marked(first));
    EXPECT_TRUE(marked(second)) << "still a target, no longer chosen";
    // The first tap gives 40 with 1 and message 15. The tap on the second depot gives 41 with 1 to
    // the first and message 15 again, and cancelling gives message 16. Tasks to the second depot
    // are missing because only the first is watched.
    const std::vector<UnitEvent> expected = {{'T', 40, 1, 0, nullptr}, {'M', 15, 0, 0, nullptr},
                                             {'T', 41, 1, 0, nullptr}, {'M', 15, 0, 0, nullptr},
                                             {'M', 16, 0, 0, nullptr}};
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(second->getPlayer(), enemy);
    // The marks go while the log still watches.
    send(soldier, kestrelmoor::kUnselectedTask);
}

TEST_F(UnitCaptorTest, ACaptureWalksNextToTheTargetFirst) {
    TestUnit* soldier = captorAt(0, 2);
    TestUnit* depot = unitAt(kDepot, enemy, 4, 2);
    UnitEventLog log({51});
    capture(soldier, depot);
    // Checked before a single frame has run: the captor is in its walking state as soon as the
    // capture task returns.
    EXPECT_TRUE(captor->isMovingToTarget());
    // Longer than the default, because the walk over three tiles comes before the capture
    // animation.
    settle(3.0f);
    EXPECT_EQ(soldier->getColumn(), 3);
    EXPECT_EQ(depot->getPlayer(), me);
    // Three tiles at cost 1 already use the soldier's 3 points. That the capture takes the
    // remaining points shows in the two-tap test, where there is no walk.
    EXPECT_EQ(soldier->getActionPoints(), 0);
    ASSERT_EQ(log.of('M', 51).size(), 1u);
}

// A capture played again from a recording takes the building as before, but the side's count already
// holds it.
TEST_F(UnitCaptorTest, OnlyACaptureNotPlayedAgainCountsTheBuilding) {
    kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "played again" : "played now");
        // Both passes run on one map with the same player, so the count of the first is still
        // there in the second. Only the difference tells what the pass added.
        const int32_t before = me->getBuildingsCaptured();
        // The second pass uses row 4, because the soldier and depot of the first still stand in
        // row 2.
        TestUnit* soldier = captorAt(2, replayed ? 4 : 2);
        TestUnit* depot = unitAt(kDepot, enemy, 3, replayed ? 4 : 2);
        capture(soldier, depot, replayed);
        settle();
        EXPECT_EQ(depot->getPlayer(), me);
        EXPECT_EQ(me->getBuildingsCaptured() - before, replayed ? 0 : 1);
    }
}

TEST_F(UnitCaptorTest, AStartThatCannotSucceedEndsWithMessage51ValueZeroQueued) {
    struct Case {
        const char* name;
        // At column 6 the path costs 5 and the soldier has 3 points, so no walk starts. At column
        // 4 it costs exactly 3, so the walk does start and has to be stopped from outside.
        int32_t depotColumn;
        // Task 67 after the first step.
        bool cutWalk;
    };
    const Case cases[] = {
        {"out of reach", 6, false},
        {"the walk is cut short", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newMap();
        TestUnit* soldier = captorAt(0, 2);
        TestUnit* depot = unitAt(kDepot, enemy, c.depotColumn, 2);
        // The event log shows when message 51 arrives and how often, while this receiver reads the
        // value out of it; the test needs both.
        CaptureEnds ends;
        UnitEventLog log({51});
        kmtest::MessageLog stopper({kestrelmoor::kMoveStepEvent});
        if (c.cutWalk) {
            // Runs from inside the step message, so the walk is stopped after it has begun but
            // before the soldier stands next to the depot.
            stopper.action = [soldier](kestrelmoor::Message*) { send(soldier, kestrelmoor::kStopMoveTask, 1); };
        }
        capture(soldier, depot);
        // The caller of the capture task must not expect the failure message before the task
        // returns; it arrives with a later update of the dispatcher.
        EXPECT_TRUE(log.of('M', 51).empty()) << "not at once but queued";
        settle(3.0f);
        ASSERT_EQ(log.of('M', 51).size(), 1u);
        EXPECT_EQ(ends.values, std::vector<int32_t>{0});
        EXPECT_EQ(depot->getPlayer(), enemy);
        EXPECT_EQ(captor->getCaptor(), nullptr);
        // Finishing at once completes a capture that is under way, as the test further down shows.
        // After a failed start nothing may be left for it to complete.
        send(soldier, kestrelmoor::kFinishNowTask);
        EXPECT_EQ(depot->getPlayer(), enemy) << "nothing left to finish";
    }
}

TEST_F(UnitCaptorTest, TheTargetBlinksToHalfOpacityUnlessAnimationsAreOff) {
    struct Case {
        float speed;
        bool blinks;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.speed);
        newMap();
        kestrelmoor::getGameContext()->setFloat("animation.speed", c.speed);
        TestUnit* soldier = captorAt(2, 2);
        TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
        auto* drawable = kestrelmoor::SingleSpriteComponent::create(depot, "Grass1", "");
        ASSERT_NE(drawable, nullptr);
        // The depot gets a drawable of its own here, so that there is a main node whose opacity
        // the test can read.
        depot->addComponent(drawable);
        depot->setDrawable(drawable);
        gannet::GNNodeRGBA* sprite = drawable->getMainNode();
        capture(soldier, depot);
        // Just short of the half second, so the target is near its darkest and the owner has not
        // changed. A straight fade from 255 to 128 would stand at about 141 here, within the 16
        // allowed.
        runFor(0.45f);
        if (c.blinks) {
            EXPECT_NEAR(sprite->getOpacity(), 128, 16);
            EXPECT_EQ(depot->getPlayer(), enemy) << "the hand-over waits for the half second";
        } else {
            // At speed 0 the opacity is never lowered, and within the same 0.45 seconds the depot
            // has already changed sides.
            EXPECT_EQ(sprite->getOpacity(), 255);
            EXPECT_EQ(depot->getPlayer(), me) << "no wait";
        }
        runFor(0.7f);
        EXPECT_EQ(sprite->getOpacity(), 255);
        EXPECT_EQ(depot->getPlayer(), me);
        EXPECT_EQ(captor->getSound(), nullptr);
    }
}

TEST_F(UnitCaptorTest, TheCaptureSoundPlaysOnlyWhileAnimationsRun) {
    // The capture sound alone, half a second, in the unit sounds' format.
    kmtest::ResourceFolders folders;
    // 11025 samples at 22050 per second make the half second.
    const std::vector<unsigned char> tone = kmtest::toneBytes(11025, 1, 22050);
    folders.addResource("sounds/sfx_capture_base.ogg", std::string(tone.begin(), tone.end()));
    struct Case {
        float speed;
        bool sounds;
    };
    // Speed 0.5 is included to show that slower animations still have sound; only 0 silences the
    // capture.
    for (const Case& c : {Case{1.0f, true}, Case{0.5f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.speed);
        newMap();
        // A new map starts without the sound system.
        ASSERT_NE(kestrelmoor::SoundSystem::sharedInstance(), nullptr);
        kestrelmoor::getGameContext()->setFloat("animation.speed", c.speed);
        TestUnit* soldier = captorAt(2, 2);
        TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
        capture(soldier, depot);
        // The animation starts on the next frame.
        runFor(0.05f);
        mvutil::AudioPlayer* sound = captor->getSound();
        EXPECT_EQ(sound != nullptr, c.sounds);
        if (sound) {
            EXPECT_EQ(sound->getState(), mvutil::AudioPlayer::kStatePlaying);
            // Sound plays in real time: the end is waited for, and the captor lets the player go.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The deadline of five seconds turns a player that is never let go into a failed
            // expectation instead of a test that hangs.
            while (captor->getSound() && std::chrono::steady_clock::now() < end) {
                // No frames run inside this loop, so tasks meant for the main thread have to be
                // run by hand for the captor to learn of the end.
                mvutil::Framework::runMainThreadTasks();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(captor->getSound(), nullptr);
        }
        // The wait above passed in real time without moving the game's time, so the animation
        // still has to run to its end before the owner is checked.
        runFor(1.2f);
        EXPECT_EQ(depot->getPlayer(), me);
    }
    kestrelmoor::SoundSystem::purgeSharedInstance();
    kmtest::tearDownSoundEngine();
}

// The sum of red, green and blue over the window.
uint64_t brightness(const std::vector<uint8_t>& rgba) {
    uint64_t sum = 0;
    // Four bytes a pixel; the alpha byte is skipped, and the bound leaves out an incomplete pixel
    // at the end of the buffer.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    }
    return sum;
}

TEST_F(UnitCaptorTest, MidCaptureTheTargetIsDrawnAtAboutHalfItsBrightness) {
    kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    TestUnit* soldier = captorAt(2, 2);
    TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
    auto* drawable = kestrelmoor::SingleSpriteComponent::create(depot, "Grass1", "");
    ASSERT_NE(drawable, nullptr);
    depot->addComponent(drawable);
    depot->setDrawable(drawable);
    gannet::GNNode* sprite = drawable->getMainNode();
    sprite->setPosition(gannet::GNPoint(120.0f, 120.0f));
    const uint64_t before = brightness(kmtest::drawnOnBlack(sprite));
    // Guards the division below and makes sure that the sprite really was drawn.
    ASSERT_GT(before, 0u);
    capture(soldier, depot);
    runFor(0.5f);
    const uint64_t during = brightness(kmtest::drawnOnBlack(sprite));
    // On black, a sprite's brightness falls in step with its opacity, so 128 of 255 gives about
    // 0.50. The tolerance accepts 0.42 to 0.58, since the frame need not hit the darkest moment
    // exactly.
    EXPECT_NEAR(static_cast<double>(during) / static_cast<double>(before), 128.0 / 255.0, 0.08);
    runFor(0.6f);
    // An exact match and not a near one: the opacity has to return to precisely its old value.
    EXPECT_EQ(brightness(kmtest::drawnOnBlack(sprite)), before);
}

TEST_F(UnitCaptorTest, FinishingAtOnceHandsOverWithoutAnimationOrCount) {
    kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    TestUnit* soldier = captorAt(2, 2);
    TestUnit* depot = unitAt(kDepot, enemy, 3, 2);
    UnitEventLog log({50, 51});
    capture(soldier, depot);
    // Sent before any frame has run, so the animation has not begun and message 50 has not gone
    // out. The hand-over has to happen inside this call.
    send(soldier, kestrelmoor::kFinishNowTask);
    EXPECT_EQ(depot->getPlayer(), me);
    EXPECT_EQ(soldier->getActionPoints(), 3) << "action points untouched";
    EXPECT_EQ(me->getBuildingsCaptured(), 0);
    // Running on shows that the cancelled animation does not hand the depot over a second time:
    // message 51 comes once and message 50 not at all.
    settle();
    EXPECT_TRUE(log.of('M', 50).empty());
    EXPECT_EQ(log.of('M', 51).size(), 1u);
    EXPECT_EQ(depot->getPlayer(), me);
}

} // namespace
