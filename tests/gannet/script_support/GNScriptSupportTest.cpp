/*
 * Checks that script handler entries give back their handler ids when destroyed, and that the
 * engine manager swaps, updates and ends its engine in the right order. Two recording engines make
 * those moments visible: one notes the handler ids it is told to remove, the other logs its
 * updates and its destruction. Entries are created into an autorelease pool, so emptying the pool
 * destroys them and calls the first engine. The manager is shared by the whole process, so a test
 * that installs an engine also has to remove it.
 */
#include "gannet/script_support/GNSchedulerScriptHandlerEntry.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/script_support/GNScriptHandlerEntry.h"
#include "gannet/script_support/GNTouchScriptHandlerEntry.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNTimer.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace gannet;

namespace {

class HandlerEngine : public GNScriptEngineProtocol {
public:
    void removeScriptHandler(int handler) override { removed.push_back(handler); }
    std::vector<int> removed;
};

class GNScriptHandlerEntryTest : public testing::Test {
protected:
    void SetUp() override {
        GNPoolManager::sharedPoolManager()->push();
        engine = kmtest::installScriptEngine<HandlerEngine>();
    }
    // The pool goes first: destroying the entries in it calls the engine, which therefore has to
    // be installed still.
    void TearDown() override {
        GNPoolManager::purgePoolManager();
        getScriptEngineManager()->removeScriptEngine();
    }
    HandlerEngine* engine = nullptr;
};

} // namespace

TEST_F(GNScriptHandlerEntryTest, EntryIdsComeFromOneCounterForEveryKind) {
    GNScriptHandlerEntry* plain = GNScriptHandlerEntry::create(1);
    GNTouchScriptHandlerEntry* touch = GNTouchScriptHandlerEntry::create(2, true, -7, false);
    GNSchedulerScriptHandlerEntry* timer = GNSchedulerScriptHandlerEntry::create(3, 0.5f, true);
    // Ids are compared with each other, not with fixed numbers, since earlier tests in the same
    // process may have moved the counter on.
    EXPECT_GE(plain->getEntryId(), 1);
    EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 1);
    EXPECT_EQ(timer->getEntryId(), plain->getEntryId() + 2);
    EXPECT_EQ(plain->getHandler(), 1);
}

TEST_F(GNScriptHandlerEntryTest, EntriesKeepTheirSettings) {
    GNTouchScriptHandlerEntry* touch = GNTouchScriptHandlerEntry::create(2, true, -7, false);
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), -7);
    EXPECT_FALSE(touch->getSwallowsTouches());

    GNSchedulerScriptHandlerEntry* timer = GNSchedulerScriptHandlerEntry::create(3, 0.5f, true);
    EXPECT_TRUE(timer->isPaused());
    EXPECT_FALSE(timer->isMarkedForDeletion());
    // Despite its name this sets the mark; isMarkedForDeletion reads it.
    timer->markedForDeletion();
    EXPECT_TRUE(timer->isMarkedForDeletion());
    ASSERT_NE(timer->getTimer(), nullptr);
    EXPECT_EQ(timer->getTimer()->getScriptHandler(), 3);
    EXPECT_EQ(timer->getTimer()->getInterval(), 0.5f);
}

TEST_F(GNScriptHandlerEntryTest, DestroyingAnEntryReleasesItsHandler) {
    GNScriptHandlerEntry::create(11);
    GNScriptHandlerEntry::create(0); // no handler: nothing to release
    GNTouchScriptHandlerEntry::create(12, false, 0, true);
    GNSchedulerScriptHandlerEntry* timer = GNSchedulerScriptHandlerEntry::create(13, 0.0f, false);
    GNTimer* heldTimer = timer->getTimer();
    // Keeps the timer alive past its entry, so that its count can be read after the pop.
    heldTimer->retain();
    GNPoolManager::sharedPoolManager()->pop();
    // The pool lets its objects go last in, first out, so 13 comes before 11. The entry with
    // handler 0 leaves no trace in the list.
    EXPECT_EQ(engine->removed, (std::vector<int>{13, 12, 11}));
    // The entry gave up its reference to the timer.
    EXPECT_EQ(heldTimer->retainCount(), 1u);
    heldTimer->release();
}

TEST(GNScriptEngineProtocolTest, DefaultOperationsDoNothing) {
    // The base class can be used as it stands: the operations tried here accept null arguments and
    // answer 0 or false, so an engine overrides just what it handles.
    GNScriptEngineProtocol protocol;
    EXPECT_EQ(protocol.getScriptType(), 0);
    EXPECT_EQ(protocol.executeNodeEvent(nullptr, kGNNodeOnEnter), 0);
    EXPECT_EQ(protocol.executeSchedule(1, 0.5f), 0);
    EXPECT_EQ(protocol.executeLayerTouchEvent(nullptr, GNTouchDispatcher::kGNTouchBegan, nullptr), 0);
    EXPECT_EQ(protocol.executeLayerTouchesEvent(nullptr, GNTouchDispatcher::kGNTouchBegan, nullptr), 0);
    EXPECT_EQ(protocol.executeLayerKeypadEvent(nullptr, kTypeBackClicked), 0);
    EXPECT_EQ(protocol.executeAccelerometerEvent(nullptr, nullptr), 0);
    EXPECT_EQ(protocol.executeNotificationEvent(nullptr, "n"), 0);
    EXPECT_FALSE(protocol.handleAssert("m"));
}

namespace {

// Logs its updates and its end, with the retain count the other engine has at that moment.
class LoggingEngine : public GNScriptEngineProtocol {
public:
    // The engine writes to the caller's log from its destructor, so the log has to outlive it.
    LoggingEngine(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~LoggingEngine() override {
        mLog->push_back(mName + ":gone, other held " + std::to_string(other ? other->retainCount() : 0));
    }
    void update(float dt) override {
        (void)dt;
        mLog->push_back(mName + ":update");
    }
    // Not retained, or the count reported would include this engine's own reference. The object
    // must still be alive when this engine ends.
    GNObject* other = nullptr;

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

} // namespace

TEST(GNScriptEngineManagerTest, ANewEngineReplacesTheOldOneWhichGoesBeforeTheNewOneIsHeld) {
    kmtest::FrameStepper stepper;
    std::vector<std::string> log;
    auto* a = new LoggingEngine(&log, "A");
    auto* b = new LoggingEngine(&log, "B");
    // A's destructor runs between the release of the old engine and the retain of the new one, so
    // it can report B's count at that moment.
    a->other = b;
    getScriptEngineManager()->setScriptEngine(a);
    // Leaves the manager's reference as the last one, so replacing A destroys it at once.
    a->release();
    stepper.step();
    EXPECT_EQ(log, std::vector<std::string>{"A:update"});

    log.clear();
    getScriptEngineManager()->setScriptEngine(b);
    // A ended while B was held by nobody but the test.
    EXPECT_EQ(log, std::vector<std::string>{"A:gone, other held 1"});
    b->release();
    log.clear();
    stepper.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"B:update", "B:update"}));

    // The current engine again changes nothing; removing twice removes once.
    const uint32_t held = b->retainCount();
    // The manager holds the last reference to B, so releasing it before taking it again would
    // destroy it.
    getScriptEngineManager()->setScriptEngine(b);
    EXPECT_EQ(b->retainCount(), held);
    log.clear();
    getScriptEngineManager()->removeScriptEngine();
    getScriptEngineManager()->removeScriptEngine();
    EXPECT_EQ(log, std::vector<std::string>{"B:gone, other held 0"});
    EXPECT_EQ(getScriptEngineManager()->getScriptEngine(), nullptr);
    // A frame after the removal must add no update, hence still a single line.
    stepper.step();
    EXPECT_EQ(log.size(), 1u);
}

TEST(GNScriptEngineManagerTest, TheOrderedShutdownEndsTheManagerAndItsEngine) {
    std::vector<std::string> log;
    {
        kmtest::FrameStepper stepper;
        kmtest::installScriptEngine<LoggingEngine>(&log, "A");
        kmtest::FrameStepper::shutDownDirector();
        EXPECT_EQ(log, std::vector<std::string>{"A:gone, other held 0"});
        EXPECT_EQ(getScriptEngineManager()->getScriptEngine(), nullptr);
    }
    kmtest::installScriptEngine<LoggingEngine>(&log, "B");
    purgeScriptEngineManager();
    // The log still holds A's line, so only its last entry is compared.
    EXPECT_EQ(log.back(), "B:gone, other held 0");
    EXPECT_EQ(getScriptEngineManager()->getScriptEngine(), nullptr);
}

TEST(GNScriptEngineManagerTest, AnAssertionWithoutAnEngineIsLoggedAndGoesOn) {
    // The case depends on there being no engine, whatever ran earlier.
    getScriptEngineManager()->removeScriptEngine();
    kmtest::LogCapture log;
    bool wentOn = false;
    GNAssert(false, "no engine here");
    // Reached only if the assertion returns instead of ending the program or throwing.
    wentOn = true;
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: no engine here\n");
    EXPECT_FALSE(assertScriptCompatible("m"));
}
