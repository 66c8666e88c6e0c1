/*
 * Checks the tasks that a script starts on units, the camera and timers: when a task is made, what
 * ends it and when its callback is heard. The manager keeps a running task under a text key such
 * as moveUnit_1, and the tests ask for that key to see whether the task still runs. A task ends
 * through frames, through a message sent by hand or through a fast-forward. Script code started
 * through call() runs in a coroutine, so it can stop in a wait and go on in a later frame. Here
 * reading the log does not empty it, so the expected texts grow within a test unless the list is
 * reset.
 */
#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitMessage.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/sprite/DeathAnimation.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/ComponentTaskLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// The API comes with the first require; log(text) appends, "return said()" reads everything so far.
constexpr const char* kTaskScript = R"(
require "lua.lib"
said_list = {}
function log(text) said_list[#said_list + 1] = tostring(text) end
function said() return table.concat(said_list, "|") end
function done() log("done") end
)";

class ScriptTaskTest : public kmtest::BattleFixture {
protected:
    // US tank 1 at (1, 1), JP tank 2 at (6, 4), a US transporter 3 at (3, 3), a US supply truck 4 at (2, 1);
    // water around (6, 0) on the top row. Units 1 and 2 may be of another type, such as "dying" (a tank whose
    // death animation plays). The script's "go" runs the code in a coroutine, as the manager runs callbacks.
    void startBattle(const std::string& code = "", const std::string& firstType = "tank",
                     const std::string& secondType = "tank") {
        kmtest::BattleLevel level;
        // A 1 is water: columns 5 to 7 on the first two rows and 6 to 7 on the third. Unit 2 at
        // (6, 4) therefore stands on land.
        level.rows = {"0 0 0 0 0 1 1 1", "0 0 0 0 0 1 1 1", "0 0 0 0 0 0 1 1",
                      "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"};
        level.units =
            R"([{"column": 1, "row": 1, "templateId": ")" + firstType + R"(", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": ")" + secondType + R"(", "ownerIndex": 1, "unitId": 2, "placementValue": -1},
                          {"column": 3, "row": 3, "templateId": "transporter", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
                          {"column": 2, "row": 1, "templateId": "truck", "ownerIndex": 0, "unitId": 4, "placementValue": -1}])";
        level.extra = R"("scriptName": "test.lua", )";
        // Three frames of 0.1 seconds make a death animation of 0.3 seconds. It has to be in the
        // cache under its name before the battle loads, because the "dying" template refers to
        // that name.
        gannet::GNArray* frames = gannet::GNArray::create();
        for (int i = 0; i < 3; ++i) {
            frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck"));
        }
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(frames, 0.1f), "TaskTestDeath");
        loadBattleLevels({level}, R"(,
          {"key": "dying", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 80,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]},
                          {"kind": "animation", "animationName": "TaskTestDeath"}]})");
        writeMissionScript("lib.lua", "return {}\n");
        writeMissionScript("test.lua", std::string(kTaskScript) + code);
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        ASSERT_NE(script(), nullptr);
    }

    static ScriptManager* script() { return ScriptManager::sharedInstance(); }
    static std::string said() { return evalScript("return said()"); }
    // Runs the code as a callback of the manager would run.
    static void call(const std::string& code) {
        // The code becomes the global function go, replacing the one before. The chunk ends with
        // return 0, so any other answer, such as the text of a syntax error, fails here. A failed
        // assertion leaves only this helper, and the test that called it goes on.
        ASSERT_EQ(evalScript("function go() " + code + " end return 0"), "0");
        // Returns as soon as the code ends or first waits; whatever stands behind a wait runs in
        // later frames or in a fast-forward.
        ASSERT_TRUE(script()->callFunction("go"));
    }
    static Unit* unit(int32_t id) { return Unit::getUnitById(id); }

    // Frames until the script has said the text (at most ten seconds of frames).
    bool runUntilSaid(const std::string& text) {
        // The log is looked at before a frame is run, so a text that is already there costs no
        // frame. The match is on any part of the log, which is why a second "done" has to be
        // awaited as "done|done".
        for (int frame = 0; frame < 600; ++frame) {
            if (said().find(text) != std::string::npos) {
                return true;
            }
            runFrames(1);
        }
        return false;
    }
};

TEST_F(ScriptTaskTest, ALaunchedMoveReturnsItsIdAndAWaitForItEndsWhenTheUnitHasArrived) {
    startBattle();
    call("first = ScriptManager:moveUnitEx(1, 3, 1, false) log(first > 1) "
         "log(ScriptManager:waitForCompletion(first)) "
         "log('arrived')");
    // The coroutine now stands in the wait, so only the comparison of the id has been logged.
    EXPECT_EQ(said(), "true");
    EXPECT_TRUE(script()->hasTask("moveUnit_1"));
    ASSERT_TRUE(runUntilSaid("arrived"));
    EXPECT_EQ(said(), "true|nil|arrived") << "a resumed wait gives nothing back";
    EXPECT_EQ(unit(1)->getColumn(), 3);
    EXPECT_EQ(unit(1)->getRow(), 1);
    EXPECT_FALSE(unit(1)->isScriptMoving());
    EXPECT_EQ(unit(1)->getActionPoints(), unit(1)->getMaxActionPoints()) << "refreshed at the end";
    EXPECT_FALSE(script()->hasTask("moveUnit_1"));

    // A wait for a finished task ends at once, handing back its argument; a launch that waits resumes with
    // nothing.
    call("log(ScriptManager:waitForCompletion(first) == first) log(ScriptManager:moveUnitEx(1, 1, 1, true)) "
         "log('back')");
    // The finished wait logged at once, while the launch that waits has yielded and its own entry
    // is still missing.
    EXPECT_EQ(said(), "true|nil|arrived|true");
    ASSERT_TRUE(runUntilSaid("back"));
    EXPECT_EQ(said(), "true|nil|arrived|true|nil|back");
    EXPECT_EQ(unit(1)->getColumn(), 1);
}

TEST_F(ScriptTaskTest, ASecondMoveOfTheSameUnitWhileTheFirstRunsIsIgnored) {
    startBattle();
    // Both launches use the same key, moveUnit_1. The second one is dropped together with its
    // callback, so the unit ends in column 3 and "done" comes once.
    call("ScriptManager:moveUnit(1, 3, 1, 'done') ScriptManager:moveUnit(1, 1, 4, 'done')");
    ASSERT_TRUE(runUntilSaid("done"));
    // Half a second more, in which a second callback or a second move would show.
    runFrames(30);
    EXPECT_EQ(said(), "done");
    EXPECT_EQ(unit(1)->getColumn(), 3);
}

// A goal that cannot be entered is replaced by a tile near it. When there is none within five
// tiles no task is made, and its key is missing straight after the launch.
TEST_F(ScriptTaskTest, AMoveEndsNearAGoalItCannotReachAndIsNotMadeWithoutOneWithinFiveTiles) {
    const struct {
        int32_t column, row;
        bool made;
    } cases[] = {
        {6, 0, true},   // water: a land tile near it
        {4, 4, true},   // the exact tile
        {40, 40, false} // off the map
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.column) + "," + std::to_string(test.row));
        // Each goal gets a fresh battle, so unit 1 starts from (1, 1) every time.
        nextBattle();
        startBattle();
        script()->moveUnit(1, test.column, test.row, {"done"});
        EXPECT_EQ(script()->hasTask("moveUnit_1"), test.made);
        if (test.made) {
            ASSERT_TRUE(runUntilSaid("done"));
            HexTile* tile = unit(1)->getTile();
            ASSERT_NE(tile, nullptr);
            // The replacement tile may lie up to five tiles from the goal, so the distance is
            // bounded and not compared with an exact tile.
            EXPECT_LE(getHexDistance(tile->getMapPositionX(), tile->getMapPositionY(), test.column, test.row),
                      5);
        }
    }
}

// The task ends on the end message for its own pair, attacker first. The same pair reversed and
// the death of an uninvolved unit must leave it running.
TEST_F(ScriptTaskTest, AnAttackWithoutDeathAnimationsEndsWhenTheAttackIsOverAndNotOnOthersMessages) {
    startBattle();
    // Neither a missing animation nor one that has not started may hold the attack open; the tanks
    // here are of that kind.
    ASSERT_TRUE(unit(1)->getDeathAnimation() == nullptr || !unit(1)->getDeathAnimation()->hasStarted());
    script()->attackUnit(1, 2, {"done"});
    ASSERT_TRUE(script()->hasTask("attackUnit_1_2"));
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    UnitInteractionMessage otherPair(kAttackEndsEvent, unit(2), unit(1), 1);
    dispatcher->dispatchEvent(&otherPair);
    UnitMessage otherKilled(kUnitKilledEvent, 0, 0, unit(3));
    dispatcher->dispatchEvent(&otherKilled);
    EXPECT_TRUE(script()->hasTask("attackUnit_1_2"));

    // The target counts as dying when the end message arrives, the case in which an animated unit
    // would keep the task waiting.
    unit(2)->setHealth(0);
    UnitInteractionMessage over(kAttackEndsEvent, unit(1), unit(2), 1);
    dispatcher->dispatchEvent(&over);
    EXPECT_FALSE(script()->hasTask("attackUnit_1_2")) << "a dying target without animation does not hold it";
    EXPECT_EQ(said(), "done");
    // The same message again finds no task, so the callback is not repeated.
    dispatcher->dispatchEvent(&over);
    EXPECT_EQ(said(), "done") << "reported once";
}

// When a unit with a running death animation dies, the end of the attack is not the end of the
// task: it waits until each dying animated unit is reported killed or removed. With both dying,
// the first report leaves the task running, whichever unit it names.
TEST_F(ScriptTaskTest, AnAttackOnADyingAnimatedUnitEndsWithItsDeathAndWhenBothDieWithTheSecondDeath) {
    // A unit leaving play, with the message that reports it.
    struct Gone {
        int32_t messageId;
        int32_t unitId;
    };
    // One outcome of the attack. The target is of the "dying" type in all rows, and the attacker
    // only where its death matters.
    struct Case {
        const char* name;
        const char* attackerType;
        bool attackerDies;
        bool targetDies;
        // After the attack's end (38), the units taken out of play, in order.
        std::vector<Gone> gone;
    };
    const Case cases[] = {
        {"the animated target survives", "tank", false, false, {}},
        {"the target is destroyed", "tank", false, true, {{kUnitKilledEvent, 2}}},
        {"the target is removed", "tank", false, true, {{kUnitRemovedEvent, 2}}},
        {"both die, the target first", "dying", true, true, {{kUnitKilledEvent, 2}, {kUnitRemovedEvent, 1}}},
        {"both die, the attacker first", "dying", true, true, {{kUnitKilledEvent, 1}, {kUnitKilledEvent, 2}}},
        {"the animated attacker dies", "dying", true, false, {{kUnitKilledEvent, 1}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        nextBattle();
        startBattle("", test.attackerType, "dying");
        ASSERT_NE(unit(2)->getDeathAnimation(), nullptr);
        // The animation has to have started for it to hold the task, so this is made sure before
        // the attack.
        ASSERT_TRUE(unit(2)->getDeathAnimation()->hasStarted());
        script()->attackUnit(1, 2, {"done"});
        ASSERT_TRUE(script()->hasTask("attackUnit_1_2"));
        // Zero marks a unit as dying and 10 as a survivor. The health is set after the launch and
        // before the end message, which is when the task has to know who is dying.
        unit(1)->setHealth(test.attackerDies ? 0 : 10);
        unit(2)->setHealth(test.targetDies ? 0 : 10);
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        UnitInteractionMessage over(kAttackEndsEvent, unit(1), unit(2), 1);
        dispatcher->dispatchEvent(&over);
        for (size_t i = 0; i < test.gone.size(); ++i) {
            // Checked before each report, so the task may not end early; after the last one it
            // must be gone. With no reports the loop is skipped and the end message alone has to
            // finish the task.
            EXPECT_TRUE(script()->hasTask("attackUnit_1_2")) << "before message " << i;
            EXPECT_EQ(said(), "");
            UnitMessage gone(test.gone[i].messageId, 0, 0, unit(test.gone[i].unitId));
            dispatcher->dispatchEvent(&gone);
        }
        EXPECT_FALSE(script()->hasTask("attackUnit_1_2"));
        EXPECT_EQ(said(), "done");
    }
}

// A launch that cannot be carried out makes no task, sends the unit nothing and does not run its
// callback. The rows cover a tank without the needed ability, a transporter that does not hold the
// unit, and the unknown unit 99.
TEST_F(ScriptTaskTest, TasksRefuseUnitsThatCannotActAndSendThemNothing) {
    startBattle();
    kmtest::ComponentTaskLog* log =
        kmtest::ComponentTaskLog::addTo(unit(1), {kCaptureTask, kSupplyTask, kLoadTask, kUnloadTask,
                                                  kSonarTask, kTransformTask, kStartCombatTask});
    // The name is the key that the task would have had. The sonar's key has no underscore before
    // the unit id, unlike the others.
    const struct {
        const char* name;
        std::function<void()> launch;
    } cases[] = {
        {"captureUnit_1_2", [] { script()->captureUnit(1, 2, {"done"}); }},
        {"supplyUnit_1_2", [] { script()->supplyUnit(1, 2, {"done"}); }},
        {"transportLoadUnit_1_2", [] { script()->loadUnitIntoTransporter(1, 2, {"done"}); }},
        {"transportUnloadUnit_3_1", [] { script()->unloadUnitFromTransporter(3, 1, 2, 2, {"done"}); }},
        {"activateSonar1", [] { script()->activateSonar(1, {"done"}); }},
        {"transformUnit_1_0", [] { EXPECT_TRUE(script()->transformUnit(1, -1, -1, 0, {"done"})); }},
        {"attackUnit_1_99", [] { script()->attackUnit(1, 99, {"done"}); }},
        {"removeUnit_99", [] { script()->removeUnit(99, {"done"}); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        test.launch();
        EXPECT_FALSE(script()->hasTask(test.name));
    }
    // Checked once behind the loop, so it speaks for all the launches above together.
    EXPECT_TRUE(log->received.empty());
    EXPECT_EQ(said(), "");
}

// The key keeps the order of the launch, passenger 1 and then transporter 3, but the end message
// is accepted with the two units either way round.
TEST_F(ScriptTaskTest, ALoadTaskGivenThePassengerFirstIsMadeAndEndsOnTheLoadInEitherOrder) {
    startBattle();
    for (const bool transporterFirst : {false, true}) {
        SCOPED_TRACE(transporterFirst);
        // The log only grows, so the list is emptied by hand for the second round to expect a
        // single "done" again.
        evalScript("said_list = {}");
        script()->loadUnitIntoTransporter(1, 3, {"done"});
        ASSERT_TRUE(script()->hasTask("transportLoadUnit_1_3"));
        UnitInteractionMessage loaded(kLoadingEndsEvent, transporterFirst ? unit(3) : unit(1),
                                      transporterFirst ? unit(1) : unit(3), 0);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&loaded);
        EXPECT_FALSE(script()->hasTask("transportLoadUnit_1_3"));
        EXPECT_EQ(said(), "done");
    }
}

TEST_F(ScriptTaskTest, InteractionTasksEndOnTheirMessageForTheirPairOnly) {
    startBattle();
    // The tank rides in the transporter.
    unit(3)->getTransportComponent()->addUnit(unit(1));
    // The link has two ends, the transporter's list and the tank's pointer to it, and the test
    // sets both by hand.
    unit(1)->setTransporter(unit(3));
    const struct {
        const char* name;
        std::function<void()> launch;
        int32_t messageId;
        int32_t unitId, targetId;
    } cases[] = {
        {"supplyUnit_4_2", [] { script()->supplyUnit(4, 2, {"done"}); }, kSupplyEndsEvent, 4, 2},
        {"transportUnloadUnit_3_1", [] { script()->unloadUnitFromTransporter(3, 1, 3, 4, {"done"}); },
         kUnloadingEndsEvent, 3, 1},
    };
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        evalScript("said_list = {}");
        test.launch();
        ASSERT_TRUE(script()->hasTask(test.name));
        // The right message with the units swapped. These tasks take their pair in one order only,
        // unlike loading.
        UnitInteractionMessage reversed(test.messageId, unit(test.targetId), unit(test.unitId), 0);
        dispatcher->dispatchEvent(&reversed);
        // The right pair with the wrong message, which must not end the task either.
        UnitInteractionMessage otherMessage(kCaptureEndsEvent, unit(test.unitId), unit(test.targetId), 0);
        dispatcher->dispatchEvent(&otherMessage);
        EXPECT_TRUE(script()->hasTask(test.name));
        UnitInteractionMessage ended(test.messageId, unit(test.unitId), unit(test.targetId), 0);
        dispatcher->dispatchEvent(&ended);
        EXPECT_FALSE(script()->hasTask(test.name));
        EXPECT_EQ(said(), "done");
    }
}

TEST_F(ScriptTaskTest, AnUnloadedUnitMayActAgainThisTurn) {
    startBattle();
    unit(3)->getTransportComponent()->addUnit(unit(1));
    unit(1)->setTransporter(unit(3));
    // The tank has no points left and one unload behind it, so the reset at the end of the task
    // can be seen in both values.
    unit(1)->setActionPoints(0);
    unit(1)->setUnloadsThisTurn(1);
    const gannet::GNRetained<kmtest::ComponentTaskLog> log(
        kmtest::ComponentTaskLog::addTo(unit(1), {kUnitPlacedTask}));
    script()->unloadUnitFromTransporter(3, 1, 3, 4, {"done"});
    ASSERT_TRUE(script()->hasTask("transportUnloadUnit_3_1"));
    // Carries the unloading through to its end and callback without running a frame.
    script()->fastForward();
    EXPECT_EQ(said(), "done");
    EXPECT_EQ(unit(1)->getActionPoints(), unit(1)->getMaxActionPoints());
    EXPECT_EQ(unit(1)->getUnloadsThisTurn(), 0);
    ASSERT_FALSE(log->ids().empty());
    EXPECT_EQ(log->ids().back(), kUnitPlacedTask) << "told to take its place last";
}

// A sleep does not stop the script: it returns and calls back later. A wait, by contrast, holds
// the coroutine.
TEST_F(ScriptTaskTest, ASleepCallsBackAfterItsTimeAndAtOnceDuringAFastForward) {
    startBattle();
    call("ScriptManager:sleep(0.5, 'done') ScriptManager:sleep(0.5, 'done')");
    // A quarter of a second, half of what the sleeps need, so neither may have called back.
    runFrames(15);
    EXPECT_EQ(said(), "");
    ASSERT_TRUE(runUntilSaid("done|done")) << "numbered apart, the two sleeps both run";

    // The coroutine stops in the nine seconds' wait. The fast-forward ends that wait, so the sleep
    // is launched while skipping and calls back before the script reaches its next line: "done"
    // comes ahead of "on".
    call("ScriptManager:wait(9) ScriptManager:sleep(30, 'done') log('on')");
    script()->fastForward();
    EXPECT_EQ(said(), "done|done|done|on");
}

TEST_F(ScriptTaskTest, AFinishedMoveLeavesTheUnitRefreshedAndATaskKeepsItsUnitsUntilItGoes) {
    startBattle();
    Unit* tank = unit(1);
    kmtest::ComponentTaskLog* log = kmtest::ComponentTaskLog::addTo(tank, {kFinishNowTask});
    script()->moveUnit(1, 4, 4, {"done"});
    ASSERT_TRUE(tank->isScriptMoving());
    // Taken away during the move, so that the full points afterwards can only come from its end.
    tank->setActionPoints(0);
    script()->fastForward();
    EXPECT_EQ(said(), "done");
    // The fast-forward tells the unit to finish at once, and does so exactly one time.
    EXPECT_EQ(log->ids(), std::vector<int32_t>{kFinishNowTask});
    EXPECT_FALSE(tank->isScriptMoving());
    EXPECT_EQ(tank->getActionPoints(), tank->getMaxActionPoints());

    // The unit leaves the battle while its task runs: the task still holds it when it finishes.
    Unit* transporter = unit(3);
    script()->moveUnit(3, 4, 5, {"done"});
    ASSERT_TRUE(script()->hasTask("moveUnit_3"));
    UnitFactory::sharedInstance()->removeUnit(transporter);
    // Lets a few frames pass with the unit out of play before the task is made to finish; its
    // callback must come all the same.
    runFrames(3);
    script()->fastForward();
    EXPECT_EQ(said(), "done|done");
}

TEST_F(ScriptTaskTest, RemovingALoadedTransporterDestroysItsPassengersThenRemovesItThenReports) {
    startBattle();
    std::vector<std::string> heard;
    kmtest::MessageLog log({kUnitKilledEvent, kUnitRemovedEvent});
    // Notes each message as id, unit and the log at that moment. An empty last part means the
    // callback had not run yet, so "27:1:" and "29:3:" fix the order: passenger killed,
    // transporter removed, then the report.
    log.action = [&](Message* message) {
        heard.push_back(std::to_string(message->getId()) + ":" +
                        std::to_string(static_cast<UnitMessage*>(message)->getUnit()->getId()) + ":" +
                        said());
    };
    ASSERT_TRUE(unit(3)->getTransportComponent());
    unit(3)->getTransportComponent()->addUnit(unit(1));
    unit(1)->setTransporter(unit(3));
    ASSERT_EQ(unit(1)->getTransporter(), unit(3));
    script()->removeUnit(3, {"done"});
    // Removing a unit blocks input while it runs, and the block has to be lifted again by the end.
    ASSERT_TRUE(isInputBlocked());
    ASSERT_TRUE(runUntilSaid("done"));
    EXPECT_EQ(heard, (std::vector<std::string>{"27:1:", "29:3:"}));
    EXPECT_EQ(unit(3), nullptr);
    EXPECT_FALSE(isInputBlocked());
}

// Input blocks are counted, not switched: a camera move may take back only the one it made itself.
TEST_F(ScriptTaskTest, ACameraMoveLaunchedWhileSkippingJumpsToTheTileAndUnblocksOnlyWhatItBlocked) {
    startBattle();
    blockInput();
    // The launch comes during a fast-forward, which ends the wait: the move never starts and finishes at
    // once.
    call("ScriptManager:wait(5) ScriptManager:moveCamera(5, 4, 1.25, 2, 'done')");
    script()->fastForward();
    EXPECT_EQ(said(), "done");
    HexMap* map = HexMap::currentMap;
    // The goal's scale is already there although no frame has run since the launch.
    EXPECT_FLOAT_EQ(map->getScaleX(), 1.25f);
    EXPECT_TRUE(isInputBlocked()) << "the test's own block stays";
    // Takes back the test's own block; otherwise the check after the second move would still find
    // input blocked.
    unblockInput();

    // A move that runs blocks input until it ends.
    call("ScriptManager:moveCamera(2, 2, 0.75, 0.5, 'done')");
    EXPECT_TRUE(isInputBlocked());
    ASSERT_TRUE(runUntilSaid("done|done"));
    EXPECT_FALSE(isInputBlocked());
    EXPECT_FLOAT_EQ(map->getScaleX(), 0.75f);
}

// Waiting for a launch that made no task, or for no time, still gives the coroutine up once and
// goes on in the next frame. It must neither hang nor return on the spot.
TEST_F(ScriptTaskTest, WaitsForAnUnknownUnitsTaskOrForNoTimeEndOnTheNextUpdate) {
    startBattle();
    const char* calls[] = {
        "log(ScriptManager:attackUnitEx(99, 2, true))",
        "log(ScriptManager:transformUnit(99, 1, 1, 0, true))",
        "log(ScriptManager:moveUnitEx(1, 40, 40, true))",
        "log(ScriptManager:wait(0))",
        "log(ScriptManager:wait(-1))",
    };
    for (const char* code : calls) {
        SCOPED_TRACE(code);
        evalScript("said_list = {}");
        call(std::string("log('a') ") + code + " log('b')");
        EXPECT_EQ(said(), "a");
        runFrames(1);
        // Only the start and the end of the log are compared, as the value handed back in between
        // differs from call to call.
        EXPECT_EQ(said().substr(0, 2), "a|");
        EXPECT_EQ(said().substr(said().size() - 2), "|b");
    }
}

TEST_F(ScriptTaskTest, WaitingIsRefusedOutsideACoroutineAndSkippedDuringAFastForward) {
    startBattle("function skipped() log(ScriptManager:wait(3)) log('after') end\n");
    // evalScript runs its code outside a coroutine, so there is nothing to yield from; Lua raises
    // an error and its text comes back as the result.
    const std::string error = evalScript("ScriptManager:wait(1)");
    EXPECT_NE(error.find("attempt to yield across metamethod/C-call boundary"), std::string::npos) << error;

    // The first wait is ended by the fast-forward. The wait(3) inside skipped() then runs while
    // skipping and hands back its own argument, hence the 3 in the log.
    call("ScriptManager:wait(10) skipped()");
    script()->fastForward();
    EXPECT_EQ(said(), "3|after") << "the wait in the fast-forward returned at once";
}

TEST_F(ScriptTaskTest, LaunchingCommandsTakeConsecutiveIdsAndTheSonarNeverWaits) {
    startBattle();
    // A unit without sonar: no task, so a wait for its id ends at once.
    EXPECT_EQ(
        evalScript(
            "local id = ScriptManager:activateSonar(1) return ScriptManager:waitForCompletion(id) == id"),
        "true");
    // Neither command makes a task, since the tank has no sonar and unit 99 does not exist, yet
    // both take an id. The difference is therefore 1.
    EXPECT_EQ(
        evalScript("local a = ScriptManager:activateSonar(1) local b = ScriptManager:removeUnitEx(99, false) "
                   "return (b - a) .. ' ' .. tostring(a > 1)"),
        "1 true");
}

// Each binding accepts exactly its own arguments, so a surplus one is an error that names its
// position. The object in front of the colon is argument 1, so the four values of moveUnit fill 2
// to 5 and a further one stands at 6.
TEST_F(ScriptTaskTest, EveryTaskFunctionChecksItsArgumentsUpToItsEnd) {
    startBattle();
    // The call texts are left without a closing bracket, so the loop can end them with an extra
    // argument or as they are.
    const struct {
        const char* call;
        int endPosition;
    } cases[] = {
        {"moveUnit(1, 2, 3, 'cb'", 6},
        {"attackUnit(1, 2, 'cb'", 5},
        {"captureUnit(1, 2, 'cb'", 5},
        {"supplyUnit(1, 2, 'cb'", 5},
        {"loadUnitIntoTransporter(1, 2, 'cb'", 5},
        {"unloadUnitFromTransporter(1, 2, 3, 4, 'cb'", 7},
        {"removeUnit(1, 'cb'", 4},
        {"moveCamera(1, 2, 1.0, 0.5, 'cb'", 7},
        {"sleep(1, 'cb'", 4},
        {"moveUnitEx(1, 2, 3, false", 6},
        {"attackUnitEx(1, 2, false", 5},
        {"captureUnitEx(1, 2, false", 5},
        {"supplyUnitEx(1, 2, false", 5},
        {"loadUnitIntoTransporterEx(1, 2, false", 5},
        {"unloadUnitFromTransporterEx(1, 2, 3, 4, false", 7},
        {"removeUnitEx(1, false", 4},
        {"moveCameraEx(1, 2, 1.0, 0.5, false", 7},
        {"transformUnit(1, 2, 3, 0, false", 7},
        {"activateSonar(1", 3},
        {"camouflageUnit(1", 3},
        {"rotateUnit(1, 2", 4},
        {"fortifyUnit(1", 3},
        {"detectMines(1", 3},
        {"attackUnitAOE(1, 2, 3", 5},
        {"wait(1", 3},
        {"waitForCompletion(1", 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        const std::string call = test.call;
        const std::string name = call.substr(0, call.find('('));
        const std::string error = evalScript("ScriptManager:" + call + ", 0)");
        EXPECT_NE(error.find("error in function 'ScriptManager." + name + "'.\n     argument #" +
                             std::to_string(test.endPosition) + " is 'number'; '[no object]' expected."),
                  std::string::npos)
            << error;
        // With a dot instead of a colon no object is passed, so the first number lands in its
        // place and is refused as argument 1.
        const std::string dotted = evalScript("ScriptManager." + call + ")");
        EXPECT_NE(dotted.find("argument #1 is"), std::string::npos) << dotted;
    }
    EXPECT_NE(
        evalScript("ScriptManager:moveUnit(1, nil, 3, 'cb')").find("argument #3 is 'nil'; 'number' expected"),
        std::string::npos);
}

// These commands start no task of the manager; they reach the unit directly, which is seen in the
// tasks it receives. An empty list means the order was dropped, as for a tank told to detect mines
// or for the unknown unit 99. The facing 4.9 arrives as 4, its fraction cut off.
TEST_F(ScriptTaskTest, OneStepOrdersReachTheUnitAsTasks) {
    startBattle();
    const gannet::GNRetained<kmtest::ComponentTaskLog> log(kmtest::ComponentTaskLog::addTo(
        unit(2), {kCamouflageTask, kTurnTask, kFinishNowTask, kFortifyTask, kDetectMinesTask, kStartCombatTask}));
    const struct {
        const char* call;
        std::vector<int32_t> ids;
        int32_t param1, param2;
    } cases[] = {
        {"camouflageUnit(2)", {kCamouflageTask}, 1, 0},  {"rotateUnit(2, 4.9)", {kTurnTask}, 0, 4},
        {"fortifyUnit(2)", {kFortifyTask}, 0, 0},        {"detectMines(2)", {}, 0, 0},
        {"attackUnitAOE(2, 5, 3)", {kStartCombatTask}, 5, 3}, {"camouflageUnit(99)", {}, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        log->received.clear();
        EXPECT_EQ(evalScript(std::string("ScriptManager:") + test.call + " return 0"), "0");
        EXPECT_EQ(log->ids(), test.ids);
        // Rows that send nothing have no first entry whose parameters could be compared.
        if (!log->received.empty()) {
            EXPECT_EQ(log->received[0].param1, test.param1);
            EXPECT_EQ(log->received[0].param2, test.param2);
        }
    }
}

// What the script starts while the recorder plays a turn back is part of that turn; the recorder's own mode
// is not asked.
TEST_F(ScriptTaskTest, WhatTheScriptStartsDuringAPlaybackIsPlayedAgain) {
    startBattle();
    const gannet::GNRetained<kmtest::ComponentTaskLog> walks(kmtest::ComponentTaskLog::addTo(unit(1), {kMoveTask}));
    const gannet::GNRetained<kmtest::ComponentTaskLog> starts(
        kmtest::ComponentTaskLog::addTo(unit(2), {kStartCombatTask}));
    for (const bool playingBack : {false, true}) {
        SCOPED_TRACE(playingBack ? "during a playback" : "in play");
        // The flag is set on the manager alone and no recording runs, so the mark on the tasks can
        // come from nowhere else.
        script()->setPlayingBack(playingBack);
        walks->received.clear();
        starts->received.clear();
        // Unit 1 walks from (1, 1) to (3, 1) and back.
        EXPECT_EQ(evalScript(playingBack ? "ScriptManager:moveUnitEx(1, 1, 1, false) return 0"
                                         : "ScriptManager:moveUnitEx(1, 3, 1, false) return 0"),
                  "0");
        EXPECT_EQ(evalScript("ScriptManager:attackUnitAOE(2, 5, 3) return 0"), "0");
        ASSERT_EQ(walks->received.size(), 1u);
        EXPECT_EQ(walks->received[0].replayed, playingBack);
        ASSERT_EQ(starts->received.size(), 1u);
        EXPECT_EQ(starts->received[0].replayed, playingBack);
        // Three seconds, enough for the two tiles. The walk has to be over before the next round,
        // because a second move of a moving unit is ignored.
        runFrames(180);
        EXPECT_EQ(unit(1)->getColumn(), playingBack ? 1 : 3);
    }
    // The manager is shared, so the flag is put back before the test ends.
    script()->setPlayingBack(false);
}

TEST_F(ScriptTaskTest, ARotationOfTheActiveComputersUnitEndsAtOnceAndOfAnOwnerlessUnitNot) {
    startBattle();
    const gannet::GNRetained<kmtest::ComponentTaskLog> log(
        kmtest::ComponentTaskLog::addTo(unit(2), {kTurnTask, kFinishNowTask}));
    Player* computer = unit(2)->getPlayer();
    // The shortcut applies to computer players, so the test makes sure unit 2 has one as its
    // owner.
    ASSERT_TRUE(computer && computer->isComputer());
    // Makes the owner of unit 2 the active player, without which its turn would not count as the
    // computer's own.
    getGameContext()->setObject("active.player", computer);
    ScriptManager::rotateUnit(2, 3);
    // The order matters: the unit is told to turn first and to finish the turn right after it.
    EXPECT_EQ(log->ids(), (std::vector<int32_t>{kTurnTask, kFinishNowTask}));

    log->received.clear();
    // Without an owner there is no player to compare, so the turn is sent alone and runs at its
    // usual pace.
    unit(2)->setPlayer(nullptr);
    ScriptManager::rotateUnit(2, 1);
    EXPECT_EQ(log->ids(), std::vector<int32_t>{kTurnTask});
    // Gives the unit its owner back before the battle is taken down.
    unit(2)->setPlayer(computer);
}

} // namespace
