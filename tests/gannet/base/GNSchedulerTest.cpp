/*
 * Drives a GNScheduler by hand, one update call per frame with chosen frame times, and checks
 * which callbacks ran, in what order and with what elapsed time. Probe targets write their calls
 * to a shared log and can run a hook that changes the schedule in the middle of a frame.
 * RecordingEngine takes the place of the script engine and notes handler calls, released handlers
 * and assertions. Retain counts show when the scheduler lets a target go. Many probes live on the
 * stack of a test body, which ends before TearDown deletes the scheduler, so those tests
 * unschedule them first.
 */
#include "gannet/base/GNScheduler.h"

#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNSet.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "support/LogCapture.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// A scheduling target whose update and timer callbacks log their calls and may run a hook.
class Probe : public GNObject {
public:
    // The log is borrowed and must outlive the probe.
    Probe(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}

    void update(float dt) override {
        // The name is logged before the hook runs, so the log keeps the true call order even if
        // the hook unschedules targets.
        mLog->push_back(mName);
        lastDt = dt;
        if (onUpdate) {
            onUpdate();
        }
    }
    void tickA(float elapsed) { fired("A", elapsed); }
    void tickB(float elapsed) { fired("B", elapsed); }
    void tickC(float elapsed) { fired("C", elapsed); }

    std::function<void(const std::string&)> onTick;
    std::function<void()> onUpdate;
    std::vector<float> elapsedTimes;
    float lastDt = 0.0f;

private:
    void fired(const std::string& which, float elapsed) {
        mLog->push_back(mName + which);
        // Stored before the hook is called, because a hook may read the last elapsed time of this
        // very call.
        elapsedTimes.push_back(elapsed);
        if (onTick) {
            onTick(which);
        }
    }

    std::vector<std::string>* mLog;
    std::string mName;
};

// The scheduler tells the timers of one target apart by selector, so the same constant serves to
// schedule, change and unschedule a timer.
const SEL_SCHEDULE kTickA = gnScheduleSelector(&Probe::tickA);
const SEL_SCHEDULE kTickB = gnScheduleSelector(&Probe::tickB);
const SEL_SCHEDULE kTickC = gnScheduleSelector(&Probe::tickC);

// Counts the engine calls the scheduler makes and takes every assertion.
class RecordingEngine : public GNScriptEngineProtocol {
public:
    int executeSchedule(int handler, float dt, GNNode* node) override {
        schedules.push_back({handler, dt});
        // Scheduled handlers are called without a node.
        EXPECT_EQ(node, nullptr);
        if (onSchedule) {
            onSchedule(handler);
        }
        return 0;
    }
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    // Tests with an engine installed read assertion messages from here, those without one read
    // them from the captured log.
    bool handleAssert(const char* message) override {
        asserts.push_back(message);
        return true;
    }

    struct Call {
        int handler;
        float dt;
    };
    std::vector<Call> schedules;
    std::vector<int> removedHandlers;
    std::vector<std::string> asserts;
    std::function<void(int)> onSchedule;
};

class GNSchedulerTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override {
        // A test may have deleted the scheduler and set the pointer to null, which makes this
        // delete do nothing.
        delete scheduler;
        // The pool goes before the engine, because script entries that die with it still report
        // their handlers to the engine.
        GNPoolManager::purgePoolManager();
        getScriptEngineManager()->removeScriptEngine();
    }
    RecordingEngine* installEngine() {
        auto* engine = kmtest::installScriptEngine<RecordingEngine>();
        return engine;
    }
    // Entries and sets made by the scheduler are autoreleased.
    void drain() { GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear(); }
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            scheduler->update(dt);
        }
    }

    GNScheduler* scheduler = new GNScheduler();
    std::vector<std::string> log;
};

} // namespace

TEST_F(GNSchedulerTest, UpdatesRunByPriorityThenRegistrationOrder) {
    // The names carry the priorities, and registration below is deliberately out of order. Lower
    // numbers run first, the system priority before -5, and the two targets at -5 keep the order
    // in which they were added.
    Probe first(&log, "first-5"), second(&log, "second-5"), zero(&log, "0"), three(&log, "3"),
        system(&log, "system");
    scheduler->scheduleUpdateForTarget(&first, -5, false);
    scheduler->scheduleUpdateForTarget(&three, 3, false);
    scheduler->scheduleUpdateForTarget(&zero, 0, false);
    scheduler->scheduleUpdateForTarget(&second, -5, false);
    scheduler->scheduleUpdateForTarget(&system, kGNPrioritySystem, false);
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"system", "first-5", "second-5", "0", "3"}));
    // Drops the scheduler's references while the probes still exist.
    scheduler->unscheduleAll();
}

// Removed updates leave their entries to later ones: targets started again in another order, and with
// other priorities, run in the new order, once a frame each, and are held while scheduled.
TEST_F(GNSchedulerTest, UpdatesStoppedAndStartedAgainRunInTheirNewOrder) {
    Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
    scheduler->scheduleUpdateForTarget(&a, -1, false);
    scheduler->scheduleUpdateForTarget(&b, 0, false);
    scheduler->scheduleUpdateForTarget(&c, 2, false);
    scheduler->update(0.016f);
    for (Probe* probe : {&a, &b, &c}) {
        scheduler->unscheduleUpdateForTarget(probe);
        // Outside a running frame the removal takes effect at once, so the reference is already
        // gone here.
        EXPECT_EQ(probe->retainCount(), 1u);
    }
    log.clear();
    // Each target comes back with a priority of another sign: c goes from 2 to -3, a from -1 to 0
    // and b from 0 to 4.
    scheduler->scheduleUpdateForTarget(&c, -3, false);
    scheduler->scheduleUpdateForTarget(&b, 4, false);
    scheduler->scheduleUpdateForTarget(&a, 0, false);
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(a.retainCount(), 2u);
    scheduler->unscheduleUpdateForTarget(&b);
    log.clear();
    scheduler->update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    scheduler->unscheduleAll();
    EXPECT_EQ(c.retainCount(), 1u);
}

// Runs one timer per case and compares the frame and elapsed time of each call with a table. The
// first update only starts the clock at zero and its frame time is not counted, so no case can
// fire in frame 1.
TEST_F(GNSchedulerTest, TimerCallsFollowIntervalDelayAndRepeat) {
    struct Call {
        int frame;
        float elapsed;
    };
    struct Case {
        const char* name;
        float interval;
        // Number of calls after the first one: 0 fires once and 2 fires three times, after which
        // the timer is removed.
        uint32_t repeat;
        // Time to wait for the first call, used in place of the interval. The interval applies
        // from the second call on.
        float delay;
        float dt;
        int frames;
        std::vector<Call> expected;
        bool scheduledAfter;
    };
    // In the first case four steps of 0.3 after the start reach 1.2, which passes 1.0 in frame 5;
    // the clock then restarts at zero and the extra 0.2 is lost. After a delay the excess is kept:
    // in the third case 0.6 passes 0.5 in frame 4 and leaves 0.1, so frame 5 reaches 0.3 and
    // passes 0.25. From there the clock restarts at zero, and frame 7 fires with 0.4.
    const Case cases[] = {
        {"first update only starts the timer",
         1.0f,
         kGNRepeatForever,
         0.0f,
         0.3f,
         10,
         {{5, 1.2f}, {9, 1.2f}},
         true},
        {"interval 0 fires every update after the first",
         0.0f,
         kGNRepeatForever,
         0.0f,
         0.1f,
         4,
         {{2, 0.1f}, {3, 0.1f}, {4, 0.1f}},
         true},
        {"repeat 2 after a delay fires three times then goes",
         0.25f,
         2,
         0.5f,
         0.2f,
         12,
         {{4, 0.6f}, {5, 0.3f}, {7, 0.4f}},
         false},
        {"once after a delay", 0.0f, 0, 0.5f, 0.2f, 8, {{4, 0.6f}}, false},
        {"forever after a delay", 1.0f, kGNRepeatForever, 0.5f, 0.25f, 7, {{3, 0.5f}, {7, 1.0f}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new Probe(&log, "");
        std::vector<Call> calls;
        // Declared outside the loop because the hook captures it by reference and stamps each call
        // with the current frame.
        int frame = 0;
        target->onTick = [&](const std::string&) { calls.push_back({frame, target->elapsedTimes.back()}); };
        scheduler->scheduleSelector(kTickA, target, c.interval, c.repeat, c.delay, false);
        for (frame = 1; frame <= c.frames; ++frame) {
            scheduler->update(c.dt);
        }
        // Stops the test on a wrong number of calls, since the loop below indexes both lists.
        ASSERT_EQ(calls.size(), c.expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].frame, c.expected[i].frame) << "call " << i;
            // Elapsed times are sums of float steps such as 0.1, which are not exact.
            EXPECT_NEAR(calls[i].elapsed, c.expected[i].elapsed, 1e-5) << "call " << i;
        }
        // The scheduler holds one reference while the target is registered.
        EXPECT_EQ(target->retainCount(), c.scheduledAfter ? 2u : 1u);
        // Also runs for cases whose timer has already finished, where there is nothing left to
        // remove.
        scheduler->unscheduleAllForTarget(target);
        EXPECT_EQ(target->retainCount(), 1u);
        target->release();
    }
}

TEST_F(GNSchedulerTest, TimeScaleStretchesEveryCallback) {
    Probe target(&log, "t");
    scheduler->setTimeScale(0.5f);
    scheduler->scheduleSelector(kTickA, &target, 1.0f, false);
    scheduler->scheduleUpdateForTarget(&target, 0, false);
    // Each frame counts as 0.25 after scaling. The first starts the timer and the next three bring
    // it to 0.75, short of the interval of 1.
    frames(4, 0.5f);
    EXPECT_TRUE(target.elapsedTimes.empty());
    EXPECT_FLOAT_EQ(target.lastDt, 0.25f);
    scheduler->update(0.5f); // 2 s of real frame time after the start
    ASSERT_EQ(target.elapsedTimes.size(), 1u);
    EXPECT_FLOAT_EQ(target.elapsedTimes[0], 1.0f);
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, ReschedulingASelectorChangesOnlyItsInterval) {
    Probe target(&log, "t");
    scheduler->scheduleSelector(kTickA, &target, 1.0f, 0, 0.0f, false);
    // One frame to start the timer and one to bring its elapsed time to 0.5.
    frames(2, 0.5f);
    // Scheduling the same selector again adds no second timer. The new interval is taken, while
    // the request to repeat forever is ignored.
    scheduler->scheduleSelector(kTickA, &target, 0.1f, kGNRepeatForever, 0.0f, false);
    scheduler->update(0.5f); // elapsed kept: 1.0 >= 0.1
    ASSERT_EQ(target.elapsedTimes.size(), 1u);
    EXPECT_FLOAT_EQ(target.elapsedTimes[0], 1.0f);
    // Repeat stays 0, so the one call removed the timer.
    EXPECT_EQ(target.retainCount(), 1u);
}

TEST_F(GNSchedulerTest, CallbackUnschedulingItselfLetsNextTimerRun) {
    auto* target = new Probe(&log, "t");
    target->onTick = [&](const std::string& which) {
        if (which == "A") {
            // Removing the timer that is running moves tB into its place in the list, so the
            // scheduler has to step back or tB would miss this frame.
            scheduler->unscheduleSelector(kTickA, target);
        }
    };
    scheduler->scheduleSelector(kTickA, target, 0.0f, false);
    scheduler->scheduleSelector(kTickB, target, 0.0f, false);
    // Frame 1 starts both timers, frame 2 calls A and then B, and frame 3 calls B alone.
    frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"tA", "tB", "tB"}));
    scheduler->unscheduleAllForTarget(target);
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(GNSchedulerTest, CallbackUnschedulingTwoTimersKeepsTheThird) {
    Probe target(&log, "t");
    target.onTick = [&](const std::string& which) {
        if (which == "A") {
            scheduler->unscheduleSelector(kTickA, &target);
            // Here the running timer and the one after it both go, so C moves up by two places and
            // must still be reached in the same frame.
            scheduler->unscheduleSelector(kTickB, &target);
        }
    };
    scheduler->scheduleSelector(kTickA, &target, 0.0f, false);
    scheduler->scheduleSelector(kTickB, &target, 0.0f, false);
    scheduler->scheduleSelector(kTickC, &target, 0.0f, false);
    frames(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"tA", "tC"}));
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, CallbackUnschedulingItsWholeTargetRemovesRecordAfterItsRun) {
    auto* target = new Probe(&log, "t");
    Probe later(&log, "later");
    target->onTick = [&](const std::string&) {
        // B must not run any more in this frame, yet the target's record has to survive until the
        // loop over its timers is finished.
        scheduler->unscheduleAllForTarget(target);
        // Still held by the scheduler until the record's run is over.
        EXPECT_EQ(target->retainCount(), 2u);
    };
    scheduler->scheduleSelector(kTickA, target, 0.0f, false);
    scheduler->scheduleSelector(kTickB, target, 0.0f, false);
    scheduler->scheduleSelector(kTickA, &later, 0.0f, false);
    frames(3, 0.1f);
    // The other target still gets its turn in the frame of the removal and in the one after it.
    EXPECT_EQ(log, (std::vector<std::string>{"tA", "laterA", "laterA"}));
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, CallbackUnschedulingEverythingIsSafe) {
    Probe first(&log, "first"), second(&log, "second");
    RecordingEngine* engine = installEngine();
    // Empties the schedule from inside the timer loop, with another timer target and a script
    // entry still waiting for their turn.
    first.onTick = [&](const std::string&) { scheduler->unscheduleAll(); };
    scheduler->scheduleUpdateForTarget(&second, 1, false);
    scheduler->scheduleSelector(kTickA, &first, 0.0f, false);
    scheduler->scheduleSelector(kTickA, &second, 0.0f, false);
    scheduler->scheduleScriptFunc(9, 0.0f, false);
    frames(3, 0.1f);
    // A frame runs updates first, then selector timers, then script timers. The second target's
    // update therefore runs in frames 1 and 2, firstA comes next and clears the rest, and frame 3
    // calls nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "second", "firstA"}));
    EXPECT_TRUE(engine->schedules.empty());
    EXPECT_EQ(first.retainCount(), 1u);
    EXPECT_EQ(second.retainCount(), 1u);
}

TEST_F(GNSchedulerTest, UpdateUnschedulingLaterTargetSkipsItThisFrame) {
    auto* victim = new Probe(&log, "victim");
    Probe killer(&log, "killer");
    killer.onUpdate = [&] {
        // The victim's entry comes later in the same frame. Being marked is enough to skip it, and
        // the entry and its reference go at the end of the update.
        scheduler->unscheduleUpdateForTarget(victim);
        EXPECT_EQ(victim->retainCount(), 2u); // only marked while the frame runs
    };
    scheduler->scheduleUpdateForTarget(&killer, -1, false);
    scheduler->scheduleUpdateForTarget(victim, 1, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"killer"});
    EXPECT_EQ(victim->retainCount(), 1u);
    victim->release();
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, UnscheduleThenScheduleWithinFrameRevivesEntry) {
    Probe target(&log, "t"), other(&log, "other");
    RecordingEngine* engine = installEngine();
    other.onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(&target);
        // The marked entry still exists, so this call takes it back into use instead of adding
        // another. No duplicate is reported, and the pause flag of the new call applies at once.
        scheduler->scheduleUpdateForTarget(&target, 7, true);
    };
    scheduler->scheduleUpdateForTarget(&other, -1, false);
    scheduler->scheduleUpdateForTarget(&target, 1, false);
    scheduler->update(0.1f);
    EXPECT_TRUE(engine->asserts.empty());
    // One reference for the test and one for the revived entry; a second entry would make it 3.
    EXPECT_EQ(target.retainCount(), 2u);
    EXPECT_TRUE(scheduler->isTargetPaused(&target));
    EXPECT_EQ(log, std::vector<std::string>{"other"});
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, DuplicateRegistrationsAssertAndKeepFirstSettings) {
    Probe target(&log, "t"), low(&log, "low");
    RecordingEngine* engine = installEngine();
    scheduler->scheduleUpdateForTarget(&target, 5, false);
    scheduler->scheduleUpdateForTarget(&low, 1, false);
    // A target can have one update entry. The second request raises an assertion and its priority
    // is dropped, but its pause flag is taken over, as the check below shows.
    scheduler->scheduleUpdateForTarget(&target, -5, true);
    EXPECT_EQ(engine->asserts, std::vector<std::string>{""});
    EXPECT_TRUE(scheduler->isTargetPaused(&target));
    scheduler->resumeTarget(&target);
    scheduler->update(0.1f);
    // With priority -5 the target would have run before low.
    EXPECT_EQ(log, (std::vector<std::string>{"low", "t"})); // priority 5 kept

    scheduler->scheduleSelector(kTickA, &low, 0.0f, false);
    // The timers of a target share one pause state. A differing flag on a further timer raises an
    // assertion, and the target stays unpaused.
    scheduler->scheduleSelector(kTickB, &low, 0.0f, true);
    EXPECT_EQ(engine->asserts, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(scheduler->isTargetPaused(&low));
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, NullArgumentsAreReportedAndHarmless) {
    Probe target(&log, "t");
    {
        // No engine is installed, so the assertions reach the log, in the order of the calls
        // below.
        kmtest::LogCapture capture;
        scheduler->scheduleSelector(nullptr, &target, 0.0f, false);
        scheduler->scheduleSelector(kTickA, nullptr, 0.0f, false);
        scheduler->scheduleUpdateForTarget(nullptr, 0, false);
        EXPECT_FALSE(scheduler->isTargetPaused(nullptr));
        EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: Argument selector must be non-NULL\n"
                                  "Gannet: Error: Assert failed: Argument target must be non-NULL\n"
                                  "Gannet: Error: Assert failed: Argument target must be non-NULL\n"
                                  "Gannet: Error: Assert failed: target must be non nil\n");
    }
    // The reported calls must not lead to a callback later, not even after the first frame that
    // merely starts timers.
    frames(3, 0.1f);
    EXPECT_TRUE(log.empty());
    scheduler->unscheduleSelector(nullptr, &target);
    scheduler->unscheduleSelector(kTickA, nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleSelector(kTickB, &target); // not scheduled
    scheduler->unscheduleAll();
    EXPECT_EQ(target.retainCount(), 1u);
    // The record kept for the null target goes with the scheduler (the sanitizer sees any leak).
}

TEST_F(GNSchedulerTest, PausedTargetsAreSkippedAndNotAdvanced) {
    Probe target(&log, "t");
    scheduler->scheduleSelector(kTickA, &target, 0.25f, false);
    scheduler->scheduleUpdateForTarget(&target, 0, false);
    scheduler->update(0.1f); // starts the timer
    scheduler->pauseTarget(&target);
    EXPECT_TRUE(scheduler->isTargetPaused(&target));
    // Neither the update nor the timer clock moves in these five frames. Had the clock run on, the
    // timer would fire in the first frame after resuming.
    frames(5, 0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"t"});
    scheduler->resumeTarget(&target);
    // The clock goes on from zero through 0.1 and 0.2 to 0.3, so the timer passes 0.25 in the
    // third frame, after that frame's update.
    frames(3, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"t", "t", "t", "t", "tA"}));
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, IsTargetPausedPrefersTimerRecordThenUpdateEntry) {
    Probe updateOnly(&log, "u"), both(&log, "b"), none(&log, "n");
    scheduler->scheduleUpdateForTarget(&updateOnly, 0, true);
    // The update is paused but the timer below is not. The timer record is asked first, so its
    // answer of not paused wins.
    scheduler->scheduleUpdateForTarget(&both, 0, true);
    scheduler->scheduleSelector(kTickA, &both, 0.0f, false);
    EXPECT_TRUE(scheduler->isTargetPaused(&updateOnly));
    EXPECT_FALSE(scheduler->isTargetPaused(&both));
    // An unknown target counts as not paused.
    EXPECT_FALSE(scheduler->isTargetPaused(&none));
    scheduler->unscheduleAll();
}

TEST_F(GNSchedulerTest, PauseAllThenResumeRestoresEveryPausedTarget) {
    Probe negative(&log, "n"), zero(&log, "z"), positive(&log, "p"), timed(&log, "t");
    scheduler->scheduleUpdateForTarget(&negative, -3, false);
    scheduler->scheduleUpdateForTarget(&zero, 0, false);
    scheduler->scheduleUpdateForTarget(&positive, 4, false);
    scheduler->scheduleSelector(kTickA, &timed, 0.0f, false);
    // Starts the timer, so that with interval 0 it fires in the first frame in which it is not
    // paused.
    scheduler->update(0.1f);
    log.clear();

    GNSet* fromZero = scheduler->pauseAllTargetsWithMinPriority(0);
    // The targets at priority 0 and 4, and the timer target, which has no priority and is always
    // included.
    EXPECT_EQ(fromZero->count(), 3u);
    EXPECT_FALSE(fromZero->containsObject(&negative));
    scheduler->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"n"});
    // The set is the record of what was paused, and resuming through it leaves other targets
    // alone.
    scheduler->resumeTargets(fromZero);

    GNSet* all = scheduler->pauseAllTargets();
    EXPECT_EQ(all->count(), 4u);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
    scheduler->resumeTargets(all);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"n", "z", "p", "tA"}));
    scheduler->unscheduleAll();
    // The sets hold the targets until the drain.
    drain();
}

TEST_F(GNSchedulerTest, UnscheduleWithMinPriorityKeepsLowerUpdatesOnly) {
    Probe negative(&log, "n"), negativeWithTimer(&log, "nt"), zero(&log, "z"), positive(&log, "p");
    installEngine();
    // These two share priority -3 and differ only in the timer, so the timer alone decides which
    // of them loses its update.
    scheduler->scheduleUpdateForTarget(&negative, -3, false);
    scheduler->scheduleUpdateForTarget(&negativeWithTimer, -3, false);
    scheduler->scheduleSelector(kTickA, &negativeWithTimer, 0.0f, false);
    scheduler->scheduleUpdateForTarget(&zero, 0, false);
    scheduler->scheduleUpdateForTarget(&positive, 4, false);
    scheduler->scheduleScriptFunc(3, 0.0f, false);

    scheduler->unscheduleAllWithMinPriority(0);
    scheduler->update(0.1f);
    // A target with timers loses its update too, whatever its priority.
    EXPECT_EQ(log, std::vector<std::string>{"n"});
    EXPECT_EQ(negativeWithTimer.retainCount(), 1u);
    EXPECT_EQ(zero.retainCount(), 1u);
    EXPECT_EQ(positive.retainCount(), 1u);
    scheduler->unscheduleAll();
    EXPECT_EQ(negative.retainCount(), 1u);
}

TEST_F(GNSchedulerTest, DestroyingSchedulerReleasesEveryTarget) {
    Probe a(&log, "a"), b(&log, "b");
    scheduler->scheduleUpdateForTarget(&a, 0, false);
    scheduler->scheduleSelector(kTickA, &b, 1.0f, false);
    EXPECT_EQ(a.retainCount(), 2u);
    EXPECT_EQ(b.retainCount(), 2u);
    // Deleting the scheduler drops both references at once, without a drain of the pool in
    // between.
    delete scheduler;
    scheduler = nullptr;
    EXPECT_EQ(a.retainCount(), 1u);
    EXPECT_EQ(b.retainCount(), 1u);
}

TEST_F(GNSchedulerTest, ScriptEntriesRunUntilUnscheduled) {
    RecordingEngine* engine = installEngine();
    int running = scheduler->scheduleScriptFunc(11, 0.25f, false);
    int paused = scheduler->scheduleScriptFunc(12, 0.0f, true);
    // Entry ids are handed out in sequence, so an id far above the last one is sure to be unknown
    // below.
    EXPECT_EQ(paused, running + 1);
    frames(4, 0.125f); // start, 0.125, 0.25 fires, 0.125
    ASSERT_EQ(engine->schedules.size(), 1u);
    EXPECT_EQ(engine->schedules[0].handler, 11);
    EXPECT_FLOAT_EQ(engine->schedules[0].dt, 0.25f);
    scheduler->update(0.125f); // a script timer keeps firing after its first call
    EXPECT_EQ(engine->schedules.size(), 2u);

    scheduler->unscheduleScriptEntry(running);
    scheduler->unscheduleScriptEntry(running + 1000); // unknown: nothing
    // A handler is given back when its entry object dies, and the autorelease pool still holds a
    // reference to that object.
    EXPECT_TRUE(engine->removedHandlers.empty());
    // A frame time of 1.0 is well past the interval of 0.25, so an entry that was still active
    // would fire here.
    frames(2, 1.0f);
    EXPECT_EQ(engine->schedules.size(), 2u);
    drain();
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{11});
}

TEST_F(GNSchedulerTest, ScriptUnschedulingEverythingDuringItsTimerIsSafe) {
    RecordingEngine* engine = installEngine();
    scheduler->scheduleScriptFunc(1, 0.0f, false);
    scheduler->scheduleScriptFunc(2, 0.0f, false);
    scheduler->scheduleScriptFunc(3, 0.0f, false);
    drain(); // as after a frame: the array holds the only reference to each entry
    engine->onSchedule = [&](int handler) {
        if (handler == 3) {
            scheduler->unscheduleAll();
        }
    };
    // Frame 1 starts the timers. In frame 2 handler 3, added last, runs first, which shows that
    // script entries are walked from the end. It removes them all while its own timer is still
    // running, so the running entry has to be kept alive until the call returns.
    frames(3, 0.1f);
    ASSERT_EQ(engine->schedules.size(), 1u);
    EXPECT_EQ(engine->schedules[0].handler, 3);
    drain();
    // Handlers may be given back in any order, but each exactly once.
    std::sort(engine->removedHandlers.begin(), engine->removedHandlers.end());
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{1, 2, 3}));
}

// Uses no fixture, so it pushes and purges its own pool for the timers the factories return.
TEST(GNTimerTest, FactoriesSetIntervalSelectorAndHandler) {
    GNPoolManager::sharedPoolManager()->push();
    std::vector<std::string> log;
    Probe target(&log, "t");
    GNTimer* every = GNTimer::timerWithTarget(&target, kTickA);
    EXPECT_EQ(every->getInterval(), 0.0f);
    EXPECT_EQ(every->getSelector(), kTickA);
    EXPECT_EQ(every->getScriptHandler(), 0);
    GNTimer* script = GNTimer::timerWithScriptHandler(4, 2.0f);
    EXPECT_EQ(script->getInterval(), 2.0f);
    EXPECT_EQ(script->getSelector(), nullptr);
    EXPECT_EQ(script->getScriptHandler(), 4);

    // A timer standing alone runs its callback on its own updates.
    GNTimer* timed = GNTimer::timerWithTarget(&target, kTickB, 0.5f);
    // The first update starts the clock whatever its time is, even 0, and the second then reaches
    // the interval of 0.5.
    timed->update(0.0f);
    timed->update(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"tB"});
    GNPoolManager::purgePoolManager();
}

TEST_F(GNSchedulerTest, ScriptTimerCanUnscheduleTheLastTimerTarget) {
    RecordingEngine* engine = installEngine();
    auto* target = new Probe(&log, "t");
    scheduler->scheduleSelector(kTickA, target, 0.0f, false);
    scheduler->scheduleScriptFunc(5, 0.0f, false);
    // Script timers run after the selector timers, so this removes the last timer target once
    // their loop is over. In frame 3 the hook asks again for a target that is no longer known,
    // which does nothing.
    engine->onSchedule = [&](int) { scheduler->unscheduleAllForTarget(target); };
    frames(3, 0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"tA"});
    EXPECT_EQ(target->retainCount(), 1u);
    // The script entry is still registered and its hook still refers to the target, so no frame
    // may run after this.
    target->release();
}
