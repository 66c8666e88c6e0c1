/*
 * Exercises the script manager through a real battle: each test writes a small Lua script, starts
 * a battle whose level names it, and reads back what the script logged. The fixture class puts a
 * logging prelude in front of the test's own functions, keeps what was said during the start and
 * empties the log, so later expectations begin from silence. ReportingTask stands for a running
 * script task and records the game state it sees while being finished. Between them the tests
 * cover records, stored values, saves, task callbacks, fast-forward, sleeping, pausing and scripts
 * that must not run.
 */
#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "src/hud/GlobalHud.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/script/ScriptSleep.h"
#include "src/script/TriggerManager.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/SaveSectionBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Calls reach the log of the script: log(text) appends, "return said()" reads everything so far.
constexpr const char* kLogScript = R"(
said_list = {}
function log(text) said_list[#said_list + 1] = text end
function said() return table.concat(said_list, "|") end
)";

// A task that reports to the manager when finished, under its name.
class ReportingTask : public AbstractScriptTask {
public:
    // With reports set to false the task finishes silently, which lets a test check that a
    // fast-forward drops a task from the registry without being told.
    ReportingTask(std::string name, std::string callback, int waitId, bool reports = true)
        : mName(std::move(name)), mCallback(std::move(callback)), mWaitId(waitId), mReports(reports) {}

    // Samples the speed and the running flag first, so the values are those the fast-forward set
    // up, untouched by onFinish.
    void finishNow() override {
        speedsSeen.push_back(getGameContext()->getFloat("animation.speed"));
        skippingSeen.push_back(ScriptManager::sharedInstance()->isScriptRunning());
        if (onFinish) {
            onFinish();
        }
        if (mReports && !mFinished) {
            // Set before the report, because onTaskFinished runs script code and a nested
            // finishNow must not report a second time.
            mFinished = true;
            ScriptManager::sharedInstance()->onTaskFinished(mName);
        }
    }
    std::string getCallbackName() const override { return mCallback; }
    int getWaitId() const override { return mWaitId; }

    // Runs as the task is finished, before it reports.
    std::function<void()> onFinish;
    // Static, since the tasks are released before the checks read the samples. The lists grow
    // across cases, so a test has to clear them before each one.
    static inline std::vector<float> speedsSeen;
    static inline std::vector<bool> skippingSeen;

private:
    std::string mName;
    // An empty name means that no Lua function is called when the task ends.
    std::string mCallback;
    int mWaitId;
    bool mReports;
};

class ScriptManagerTest : public kmtest::BattleFixture {
protected:
    // A single-player battle (US human, JP computer) of a level naming the script, with two game-start
    // records and a turn-start record.
    void startScriptedBattle(const std::string& script, const std::string& scriptName = "test.lua") {
        kmtest::BattleLevel level;
        // The turn-start record stands between the two game-start records, so the expected
        // "first", "second", "turn" order shows that records are picked by type and not run
        // straight down the list. The text ends in a comma because another field of the level has
        // to follow it.
        level.extra = R"("scriptName": ")" + scriptName + R"(", "triggers": [
          {"type": 6, "callbackName": "first"}, {"type": 4, "callbackName": "onTurn", "params": [-1, -1, -1, -1, -1, -1]},
          {"type": 6, "callbackName": "second"}], )";
        loadBattleLevels({level});
        // The script has to be in place before newBattle, which already fails if the script cannot
        // run.
        writeMissionScript("test.lua", std::string(kLogScript) + script);
        // A fatal assertion in a helper returns from the helper alone and the calling test goes
        // on, so some tests check the manager for null again themselves.
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        startSaid = said();
        evalScript("said_list = {}");
    }

    static ScriptManager* script() { return ScriptManager::sharedInstance(); }
    static std::string said() { return evalScript("return said()"); }
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // What the script's onTurn logs for the player now.
    std::string turnText(Player* whose) const {
        TurnHandler* turns = battle->getTurnHandler();
        // Must match the text built by onTurn in kStartScript, for example "turn <id> <turn>
        // <round>". Change both together.
        return "turn " + std::to_string(whose->getPlayerId()) + " " + std::to_string(turns->getCurrentTurn()) + " " +
               std::to_string(turns->getCurrentRound());
    }

    void turnStarts(Player* whose) {
        // The message lives on the stack, so the dispatch has to be finished with it on return.
        // The tests rely on this too, reading the log straight after the call.
        PlayerMessage started(6, 0, 0, whose);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&started);
    }

    kmtest::SaveSectionBytes files;
    // What the script logged as the battle started.
    std::string startSaid;
};

constexpr const char* kStartScript = R"(
function first(...) log("first " .. select("#", ...)) end
function second() log("second") end
function onTurn(player, turn, round) log("turn " .. player .. " " .. turn .. " " .. round) end
function begun() log("begun from the list") end
)";

TEST_F(ScriptManagerTest, TheLevelsGameStartRecordsRunOnceWithoutArgumentsAndTheListsNever) {
    startScriptedBattle(kStartScript);
    ASSERT_NE(script(), nullptr);
    EXPECT_EQ(startSaid, "first 0|second|" + turnText(player(0)));
    // A game-start record the script adds is never called; neither are the level's copies.
    TriggerManager::sharedInstance()->push(new TriggerData(6, -1, -1, -1, -1, -1, -1, "begun", "", false));
    dispatchMessageNow(1, 1, 0);
    dispatchMessageNow(1, 0, 0);
    EXPECT_EQ(said(), "");

    ScriptManager* before = script();
    // The battle has already made the manager, so this call has to return false and leave the
    // shared instance as it is.
    EXPECT_FALSE(ScriptManager::create(battle.get(), false));
    EXPECT_EQ(script(), before);
    EXPECT_EQ(said(), "") << "a second create runs nothing";
}

TEST_F(ScriptManagerTest, StoredValuesAreKeptByKey) {
    startScriptedBattle(kStartScript);
    // A missing key reads as -1, the same as a stored -1. That is why "wave" is checked through
    // getStoredValues, where the two can be told apart.
    EXPECT_EQ(script()->getValue("gold"), -1);
    script()->storeValue("gold", 5);
    script()->storeValue("gold", 7);
    script()->storeValue("wave", -1);
    EXPECT_EQ(script()->getValue("gold"), 7);
    script()->deleteValue("gold");
    // Deleting a key that was never stored changes nothing.
    script()->deleteValue("never");
    EXPECT_EQ(script()->getValue("gold"), -1);
    EXPECT_EQ(script()->getStoredValues(), (std::map<std::string, int32_t>{{"wave", -1}}));
}

TEST_F(ScriptManagerTest, TheSectionHoldsTheValuesByKeyAndOlderSavesTheDeferredCalls) {
    startScriptedBattle(kStartScript);
    script()->storeValue("b", 2);
    script()->storeValue("a", -3);
    kmtest::BigEndian golden;
    // The section is a count followed by key and value pairs in key order: "a" comes first
    // although "b" was stored before it. Nothing follows the pairs at the current save version.
    golden.i32(2).text("a").i32(-3).text("b").i32(2);
    EXPECT_EQ(files.written([](DataOutputStream* out) { script()->save({out, kSaveVersion}); }), golden.bytes);

    // The sections to load. Version 2 has a list of deferred calls after the values, each a
    // function name and a player index; from the version 3 case on, such trailing bytes are left
    // unread and the load still succeeds. The 4096 and 4097 character keys sit on either side of
    // the length limit.
    const struct {
        const char* name;
        int32_t version;
        kmtest::Bytes bytes;
        bool loads;
        // A load that fails has to leave the earlier values alone, so those cases expect "old" to
        // be still there, while a successful load replaces it.
        std::map<std::string, int32_t> values;
        // Calls are handed out by player index. In the version 2 case "one" has index 0 and "two"
        // index 1, while "far" with 2 and "neg" with -1 match no player and are dropped without
        // failing the load.
        std::vector<std::string> firstPlayerCalls;
        std::vector<std::string> secondPlayerCalls;
    } cases[] = {
        {"the golden bytes", 11, golden.bytes, true, {{"a", -3}, {"b", 2}}, {}, {}},
        {"no values", 11, kmtest::BigEndian().i32(0).bytes, true, {}, {}, {}},
        {"a repeated key keeps its first value", 11, kmtest::BigEndian().i32(2).text("k").i32(1).text("k").i32(9).bytes,
         true, {{"k", 1}}, {}, {}},
        {"version 2 reads the deferred calls after the values", 2,
         kmtest::BigEndian().i32(1).text("v").i32(4).i32(4).text("one").i32(0).text("two").i32(1).text("far").i32(2)
             .text("neg").i32(-1).bytes,
         true, {{"v", 4}}, {"one"}, {"two"}},
        {"version 3 has none", 3, kmtest::BigEndian().i32(0).i32(1).text("one").i32(0).bytes, true, {}, {}, {}},
        {"a deferred call that is code", 2, kmtest::BigEndian().i32(0).i32(1).text("a()").i32(0).bytes, false,
         {{"old", 1}}, {}, {}},
        {"a key over 4 KiB", 11, kmtest::BigEndian().i32(1).text(std::string(4097, 'k')).i32(1).bytes, false,
         {{"old", 1}}, {}, {}},
        {"a key of 4 KiB", 11, kmtest::BigEndian().i32(1).text(std::string(4096, 'k')).i32(1).bytes, true,
         {{std::string(4096, 'k'), 1}}, {}, {}},
        {"a count above the entries", 11, kmtest::BigEndian().i32(3).text("k").i32(1).bytes, false, {{"old", 1}}, {}, {}},
        {"a cut section", 2, kmtest::BigEndian().i32(0).i32(2).text("one").bytes, false, {{"old", 1}}, {}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        script()->deleteValue("a");
        script()->deleteValue("b");
        // Walks a copy, because deleteValue erases from the map that getStoredValues shows.
        for (const auto& entry : std::map<std::string, int32_t>(script()->getStoredValues())) {
            script()->deleteValue(entry.first);
        }
        // The marker that tells a replaced set of values from one left untouched.
        script()->storeValue("old", 1);
        player(0)->clearPendingMessages();
        player(1)->clearPendingMessages();
        EXPECT_EQ(script()->load({files.streamOf(test.bytes), test.version}), test.loads);
        EXPECT_EQ(script()->getStoredValues(), test.values);
        EXPECT_EQ(player(0)->getPendingMessages(), test.firstPlayerCalls);
        EXPECT_EQ(player(1)->getPendingMessages(), test.secondPlayerCalls);
    }
}

TEST_F(ScriptManagerTest, AFinishedTaskLeavesTheRegistryBeforeItsCallbackOrWaitGoesOn) {
    startScriptedBattle(std::string(kStartScript) + R"(
function done() log("done " .. tostring(registered())) end
)");
    lua_State* L = script()->getEngine()->getLuaStack()->getLuaState();
    // Lets the script ask, from inside its callback, whether the task is still registered. The
    // lambda must capture nothing to serve as a Lua C function, and it returns 1 because it leaves
    // one result on the stack.
    lua_register(L, "registered", [](lua_State* state) {
        lua_pushboolean(state, ScriptManager::sharedInstance()->hasTask("moveUnit_1"));
        return 1;
    });
    EXPECT_FALSE(script()->addTask("moveUnit_1", nullptr));
    auto* withCallback = new ReportingTask("moveUnit_1", "done", 0);
    EXPECT_TRUE(script()->addTask("moveUnit_1", withCallback));
    // Gives up the reference from new; the registry holds its own, so the task lives until it is
    // finished or removed.
    withCallback->release();
    EXPECT_TRUE(script()->hasTask("moveUnit_1"));
    // The callback logs "done false": the entry is gone before the script runs, so a callback may
    // register a new task under the same name.
    script()->onTaskFinished("moveUnit_1");
    EXPECT_FALSE(script()->hasTask("moveUnit_1"));
    EXPECT_EQ(said(), "done false");

    auto* waited = new ReportingTask("sleep_1", "", 12);
    script()->addTask("sleep_1", waited);
    waited->release();
    // Registers a waiter under 12, the wait id of the task. Finishing the task has to look that id
    // up and end the wait; with an empty callback name nothing is logged.
    script()->getEngine()->addRunningTask(12, L);
    script()->onTaskFinished("sleep_1");
    EXPECT_FALSE(script()->getEngine()->isTaskRunning(12));
    script()->onTaskFinished("never");
    EXPECT_EQ(said(), "done false");
}

TEST_F(ScriptManagerTest, AFastForwardFinishesTasksAndSleepersThenRestoresTheGame) {
    startScriptedBattle(std::string(kStartScript) + R"(
function sleeper() coroutine.yield(100) log("woke") end
function cut() log("continued") end
function b_done() log("b") end
function a_done() log("a") end
)");
    // The restored speed comes from the profile, not from the value in force before the skip. Here
    // 0.25 leads to 0.75, and in the turn-start test 0.5 leads to 0.5, which fits one minus the
    // profile value.
    PlayerProfile::sharedInstance()->setAnimationSpeed(0.25f);
    const struct {
        const char* name;
        bool inputBlocked;
        bool withTasks;
        // The messages 71, 73 and 79 the skip sends, in order. With input blocked none are
        // expected, though the script is still run to its end.
        std::vector<std::array<int32_t, 3>> messages;
        // Sleepers wake first, then the tasks' callbacks run, and the continuation comes last.
        // With tasks, attackUnit_1_2 logs "a", "continue" names the function cut, moveCamera_1
        // logs "b", and "continued" follows after that.
        std::string said;
    } cases[] = {
        {"nothing running", false, false, {{73, 0, 0}, {71, 0, 0}, {79, 0, 0}}, "woke|continued"},
        {"input blocked", true, false, {}, "woke|continued"},
        {"tasks in name order", false, true, {{73, 0, 0}, {71, 0, 0}, {79, 0, 0}}, "woke|a|b|continued"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        evalScript("said_list = {}");
        ReportingTask::speedsSeen.clear();
        ReportingTask::skippingSeen.clear();
        if (test.withTasks) {
            for (const char* name : {"sleep_2", "attackUnit_1_2", "moveCamera_1"}) {
                // Picks the callback by the first letter: "a" gets a_done, "m" gets b_done, and
                // sleep_2 gets none and does not report either.
                const std::string callback = name[0] == 'a' ? "a_done" : name[0] == 'm' ? "b_done" : "";
                auto* task = new ReportingTask(name, callback, 0, std::string(name) != "sleep_2");
                script()->addTask(name, task);
                task->release();
            }
        }
        if (test.inputBlocked) {
            blockInput();
        }
        // The function yields for 100 seconds and no frames are run here, so "woke" can come from
        // the fast-forward alone.
        script()->callFunction("sleeper");
        // Named while the fast-forward runs, so kept for its end.
        auto* continuer = new ReportingTask("continue", "", 0);
        continuer->onFinish = [] { script()->continueAfterCutscene("cut"); };
        script()->addTask("continue", continuer);
        continuer->release();
        // A value unlike both the 0 expected during the skip and the 0.75 expected after it, so
        // either check fails if the speed is not touched.
        getGameContext()->setFloat("animation.speed", 0.5f);
        kmtest::MessageLog hud({71, 73, 79});
        script()->fastForward();
        // Undoes the block before the next case, which expects the messages again.
        if (test.inputBlocked) {
            unblockInput();
        }
        EXPECT_EQ(said(), test.said);
        EXPECT_EQ(hud.entries, test.messages);
        EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.75f);
        EXPECT_FALSE(script()->isScriptRunning());
        EXPECT_FALSE(script()->hasTask("sleep_2")) << "a task that does not report still goes";
        for (const float speed : ReportingTask::speedsSeen) {
            EXPECT_EQ(speed, 0.0f);
        }
        for (const bool skipping : ReportingTask::skippingSeen) {
            EXPECT_TRUE(skipping);
        }
        // The continuation runs once.
        script()->fastForward();
        EXPECT_EQ(said(), test.said);
    }
}

TEST_F(ScriptManagerTest, ASleepTaskReportsAfterItsSecondsOrAtOnceWhenFinishedNow) {
    startScriptedBattle(std::string(kStartScript) + R"(
function slept() log("slept") end
)");
    const struct {
        const char* name;
        bool finishNow;
        int framesToReport;
    } cases[] = {{"running its time", false, 30}, {"finished now", true, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptSleep* sleep = ScriptSleep::create(0.5f, script(), &ScriptManager::onSleepFinished, "slept", 0, 4);
        // Finishing a sleep that has not started must neither report nor spoil it, since the same
        // object is registered and started next.
        sleep->finishNow();
        EXPECT_EQ(said(), "") << "nothing to finish before it starts";
        // The name has to agree with the id 4 given to create, because the report must remove this
        // very entry.
        ASSERT_TRUE(script()->addTask("sleep_4", sleep));
        sleep->start(script());
        if (test.finishNow) {
            sleep->finishNow();
        } else {
            // Half a second is 30 frames at 60 a second: after 25 the sleep is still running, and
            // 10 more take it past the end with some margin.
            runFrames(25);
            EXPECT_EQ(said(), "");
            runFrames(10);
        }
        EXPECT_EQ(said(), "slept");
        EXPECT_FALSE(script()->hasTask("sleep_4"));
        evalScript("said_list = {}");
        // Longer than the whole sleep, so a timer left running after the first report would show
        // up here.
        runFrames(40);
        EXPECT_EQ(said(), "") << "a task reports once";
    }
}

TEST_F(ScriptManagerTest, TheHudsSkipButtonFastForwardsAndTheSubtitleGoes) {
    startScriptedBattle(std::string(kStartScript) + R"(
function sleeper() coroutine.yield(100) log("woke") end
)");
    script()->callFunction("sleeper");
    GameScene::getGlobalHud()->showSubtitleText("Hold the bay", 0, 30.0f, 0.0f);
    runFrames(2);
    ASSERT_NE(GameScene::getGlobalHud()->getSubtitle(), nullptr);
    // The skip happens under a short black flash.
    GameScene::getGlobalHud()->onSkipCutscenePressed(nullptr);
    // Leaves time for the flash and the skip beneath it. One second is far short of the 100 the
    // sleeper asked for, so it cannot have woken by itself.
    runFrames(60);
    EXPECT_EQ(said(), "woke");
    EXPECT_EQ(GameScene::getGlobalHud()->getSubtitle(), nullptr) << "the subtitle went with the skip";
}

// The order under test is the turn-start records, then the deferred calls of the player whose turn
// it is in the order they were added, then, for a computer player, a fast-forward.
TEST_F(ScriptManagerTest, AComputersTurnStartRunsItsPassItsDeferredCallsThenAFastForwardKeepingTheSpeed) {
    startScriptedBattle(std::string(kStartScript) + R"(
function later1() log("later1") end
function later2() log("later2") end
)");
    PlayerProfile::sharedInstance()->setAnimationSpeed(0.5f);
    const struct {
        const char* name;
        uint32_t playerIndex;
        bool fastForward;
    } cases[] = {{"the human", 0, false}, {"the computer", 1, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        evalScript("said_list = {}");
        Player* whose = player(test.playerIndex);
        whose->addPendingMessage("later1");
        whose->addPendingMessage("later2");
        // The other player's call has to stay pending, which shows that a turn start empties one
        // player's list and not both.
        player(1 - test.playerIndex)->addPendingMessage("later1");
        // A running task that shows whether a fast-forward took place: it is gone after the
        // computer's turn start and still registered after the human's.
        auto* task = new ReportingTask("sleep_9", "", 0);
        script()->addTask("sleep_9", task);
        task->release();
        kmtest::MessageLog hud({71, 73, 79});
        turnStarts(whose);
        EXPECT_EQ(said(), turnText(whose) + "|later1|later2");
        EXPECT_TRUE(whose->getPendingMessages().empty());
        EXPECT_EQ(player(1 - test.playerIndex)->getPendingMessages(), std::vector<std::string>{"later1"});
        EXPECT_EQ(hud.entries.size(), test.fastForward ? 3u : 0u);
        EXPECT_EQ(script()->hasTask("sleep_9"), !test.fastForward);
        if (test.fastForward) {
            EXPECT_EQ(getGameContext()->getFloat("animation.speed"), 0.0f) << "the speed is left as the tasks had it";
        }
        // Removes the task the human's case leaves behind, so that the name is free for the next
        // one. After the computer's case it is already gone and the call does nothing.
        script()->onTaskFinished("sleep_9");
        player(1 - test.playerIndex)->clearPendingMessages();
    }
    // The next fast-forward restores the speed again.
    script()->fastForward();
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.5f);
}

TEST_F(ScriptManagerTest, PausedTimeDoesNotCountForSleepersAndOneResumeEndsAnyPause) {
    startScriptedBattle(std::string(kStartScript) + R"(
function sleeper() coroutine.yield(0.5) log("woke") end
)");
    gannet::GNScriptEngineManager* engines = gannet::getScriptEngineManager();
    script()->callFunction("sleeper");
    // Paused twice but resumed once below, so the script pause must not count how often it was
    // asked for.
    dispatchMessageNow(105);
    dispatchMessageNow(105);
    EXPECT_EQ(engines->getScriptEngine(), nullptr);
    // A full second, twice the sleeper's time, passes while paused and must not wake it.
    runFrames(60);
    EXPECT_EQ(said(), "");
    dispatchMessageNow(106);
    EXPECT_EQ(engines->getScriptEngine(), script()->getEngine());
    // If paused time counted, the sleeper would wake at once. Only 10 of its 30 frames have passed
    // here; the 30 more below make 40 and wake it.
    runFrames(10);
    EXPECT_EQ(said(), "");
    runFrames(30);
    EXPECT_EQ(said(), "woke");
}


TEST_F(ScriptManagerTest, AResourceFolderBelowAFolderNamedLuaIsTheModuleSearchPath) {
    namespace fs = std::filesystem;
    const fs::path old = folders->resourcePath("");
    // The new root has "lua" in the middle of its path, so a search path found by cutting at the
    // first "lua" would miss the "kit" part.
    const fs::path root = folders->resourcePath("lua/kit");
    // The fixture's resources, in a resource folder below the folder "lua".
    for (const auto& entry : fs::recursive_directory_iterator(old)) {
        const fs::path relative = fs::relative(entry.path(), old);
        // Skips whatever lies under "lua/". The new root is there as well, so without this test
        // the walk could copy its own copies; scripts are left out too, and the one needed is
        // added below.
        if (entry.is_regular_file() && relative.string().rfind("lua/", 0) != 0) {
            fs::create_directories((root / relative).parent_path());
            fs::copy_file(entry.path(), root / relative);
        }
    }
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetResourceRootPath(root.string());
    // This path is relative to the old root; seen from the new one it is "lua/test.lua", where the
    // level's script is looked for.
    folders->addResource("lua/kit/lua/test.lua", std::string(kLogScript) + kStartScript);
    startScriptedBattle("");
    ASSERT_NE(script(), nullptr);
    const std::string path = evalScript("return package.path");
    // The last entry of the search path must be the complete root followed by the module pattern.
    const std::string own = ";" + root.string() + "/?.lua";
    EXPECT_EQ(path.compare(path.size() - own.size(), own.size(), own), 0) << path;
}

TEST_F(ScriptManagerTest, ALevelWhoseScriptCannotRunDoesNotStartAndSaysWhyOnce) {
    const std::string cannotRun = "ScriptManager: the script \"lua/test.lua\" cannot run: ";
    const std::string refused = "ScriptManager: refused the script name ";
    const struct {
        // Goes into the level as JSON text, so the four backslashes in the source become two in
        // the JSON and a single one in the name that is read.
        const char* scriptName;
        // "" keeps a script that runs.
        std::string code;
        // The start of the expected log line, which must occur exactly once.
        std::string line;
        // Searched for from the position of the line onwards, so an earlier message cannot satisfy
        // it.
        std::string why;
    } cases[] = {
        {"missing.lua", "", "ScriptManager: the script \"lua/missing.lua\" cannot run: ", "not a readable file"},
        {"../lua/test.lua", "", refused, "\"../lua/test.lua\""},
        {"/lua/test.lua", "", refused, "\"/lua/test.lua\""},
        {"sub\\\\test.lua", "", refused, "sub"},
        {"sub/../test.lua", "", refused, "\"sub/../test.lua\""},
        {"test.lua", "function first( end", cannotRun, "test.lua:1: "},
        {"test.lua", "local x = 1\nerror('refused')", cannotRun, "test.lua:2: refused"},
        {"test.lua", "while true do end", cannotRun, "test.lua:1: ran past its instruction budget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scriptName + (" " + c.code));
        nextBattle();
        kmtest::BattleLevel level;
        level.extra = std::string(R"("scriptName": ")") + c.scriptName +
                      R"(", "triggers": [{"type": 6, "callbackName": "first"}], )";
        loadBattleLevels({level});
        // For the refused names a runnable script is written, so "../lua/test.lua" or
        // "sub/../test.lua" would lead to a working file and the refusal can only be due to the
        // name.
        writeMissionScript("test.lua", c.code.empty() ? std::string(kLogScript) + kStartScript : c.code);
        writeMissionScript("sub/test.lua", std::string(kLogScript) + kStartScript);
        // Has to exist before the battle is created, as the message is logged during that call.
        kmtest::LogCapture log;
        EXPECT_EQ(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr) << "no battle without its objectives";
        const std::string said = log.take();
        const size_t at = said.find(c.line);
        ASSERT_NE(at, std::string::npos) << said;
        // Starts one character after the first hit, so it finds a second occurrence and not the
        // same one again.
        EXPECT_EQ(said.find(c.line, at + 1), std::string::npos) << "said once: " << said;
        EXPECT_NE(said.find(c.why, at), std::string::npos) << said;
    }
}

} // namespace
