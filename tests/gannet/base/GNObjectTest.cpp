/*
 * Checks reference counting, autorelease pools and thread ownership of the object base class. In
 * the pool tests an object is queued in the current pool of the shared manager, a pop drains that
 * pool, and Tracked objects record their names so the test sees what was destroyed and in which
 * order. Other tests capture the log or install a script engine to see where a failed assertion
 * goes. An object belongs to one thread, and a worker must hand it over before the main thread
 * touches it.
 */
#include "gannet/base/GNObject.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "support/LogCapture.h"

#include "support/TrackedObject.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace gannet;

namespace {

using kmtest::Tracked;

// Opens a pool on the shared manager before each test. The purge in TearDown runs while destroyed
// still exists, because gtest calls TearDown before the fixture's members go away, so objects
// released that late can still record their names.
class PoolTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }
    std::vector<std::string> destroyed;
};

class AssertTakingEngine : public GNScriptEngineProtocol {
public:
    // Returning true marks the assertion as handled, which keeps it out of the log.
    bool handleAssert(const char* message) override {
        taken.push_back(message);
        return true;
    }
    std::vector<std::string> taken;
};

} // namespace

TEST(GNObjectTest, IdsFollowConstructionOrderAcrossClasses) {
    GNObject a;
    GNAutoreleasePool b;
    GNObject c;
    // Pools are objects too and draw ids from the same sequence. Comparing differences keeps the
    // test independent of ids used up earlier.
    EXPECT_EQ(b.mID, a.mID + 1);
    EXPECT_EQ(c.mID, a.mID + 2);
    EXPECT_EQ(a.retainCount(), 1u);
    EXPECT_TRUE(a.isSingleReference());
    EXPECT_EQ(a.mLuaID, 0);
}

TEST(GNObjectTest, EqualityIsIdentity) {
    GNObject a, b;
    EXPECT_TRUE(a.isEqual(&a));
    EXPECT_FALSE(a.isEqual(&b));
}

TEST(GNObjectTest, CopyOfPlainObjectAssertsAndGivesNull) {
    kmtest::LogCapture log;
    GNObject a;
    EXPECT_EQ(a.copy(), nullptr);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: not implement\n");
}

TEST(GNObjectTest, ReleaseToZeroDestroys) {
    std::vector<std::string> destroyed;
    auto* object = new Tracked(&destroyed, "a");
    object->retain();
    object->release();
    EXPECT_TRUE(destroyed.empty());
    object->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST(GNObjectTest, AssertionGoesToScriptEngineFirst) {
    auto* engine = kmtest::installScriptEngine<AssertTakingEngine>();
    kmtest::LogCapture log;
    GNObject a;
    EXPECT_EQ(a.copy(), nullptr);
    EXPECT_EQ(log.take(), "");
    ASSERT_EQ(engine->taken.size(), 1u);
    EXPECT_EQ(engine->taken[0], "not implement");
    // The engine manager is shared, so an engine left installed would swallow assertions that
    // other tests expect in the log.
    getScriptEngineManager()->removeScriptEngine();
}

TEST_F(PoolTest, DrainDestroysInReverseOrderOfAutorelease) {
    (new Tracked(&destroyed, "A"))->autorelease();
    (new Tracked(&destroyed, "B"))->autorelease();
    (new Tracked(&destroyed, "C"))->autorelease();
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(PoolTest, ObjectAutoreleasedTwiceIsReleasedTwice) {
    auto* object = new Tracked(&destroyed, "twice");
    // The object starts at count 1 and this retain makes it 2, one for each pool entry.
    // Autorelease itself leaves the count alone; the drain then releases twice, 2 to 1 to 0, and
    // the object is destroyed once.
    object->retain();
    object->autorelease();
    object->autorelease();
    EXPECT_EQ(object->retainCount(), 2u);
    EXPECT_EQ(GNPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 2u);
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"twice"});
}

TEST_F(PoolTest, RetainedObjectSurvivesDrain) {
    auto* object = new Tracked(&destroyed, "kept");
    object->autorelease();
    object->retain();
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}

TEST_F(PoolTest, DeletingAutoreleasedObjectTakesItOutOfPool) {
    auto* object = new Tracked(&destroyed, "gone");
    object->autorelease();
    // Deletion has to withdraw the pool's entry as well, otherwise the pop below would release
    // freed memory.
    delete object;
    EXPECT_EQ(GNPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 0u);
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"gone"});
}

TEST_F(PoolTest, DeletingObjectOfLowerPoolDoesNotLeaveItThere) {
    auto* object = new Tracked(&destroyed, "lower");
    object->autorelease();
    GNPoolManager::sharedPoolManager()->push();
    delete object;
    // The first pop discards the empty upper pool; the second drains the lower one, which would
    // reach the deleted object if its entry had stayed.
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"lower"});
}

TEST_F(PoolTest, PopWithSinglePoolDrainsAndKeepsIt) {
    auto* manager = GNPoolManager::sharedPoolManager();
    GNAutoreleasePool* pool = manager->getCurReleasePool();
    (new Tracked(&destroyed, "x"))->autorelease();
    manager->pop();
    EXPECT_EQ(manager->getCurReleasePool(), pool);
    EXPECT_EQ(manager->poolCount(), 1u);
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(PoolTest, NestedPoolDrainsOnlyItsOwnObjects) {
    auto* manager = GNPoolManager::sharedPoolManager();
    (new Tracked(&destroyed, "outer"))->autorelease();
    manager->push();
    (new Tracked(&destroyed, "inner"))->autorelease();
    manager->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"inner"});
    EXPECT_EQ(manager->poolCount(), 1u);
    manager->pop();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(PoolTest, ManagerRemoveObjectKeepsCounts) {
    auto* object = new Tracked(&destroyed, "taken");
    object->retain();
    object->autorelease();
    object->autorelease();
    // Both entries go without a release, so the count stays 2 and the test owes the two releases
    // at the end.
    GNPoolManager::sharedPoolManager()->removeObject(object);
    EXPECT_EQ(GNPoolManager::sharedPoolManager()->getCurReleasePool()->count(), 0u);
    EXPECT_EQ(object->retainCount(), 2u);
    GNPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(destroyed.empty());
    object->release();
    object->release();
    EXPECT_EQ(destroyed, std::vector<std::string>{"taken"});
}

TEST_F(PoolTest, PurgeReleasesWhatPoolsStillHold) {
    (new Tracked(&destroyed, "left"))->autorelease();
    // TearDown purges again, so a purge must also work when one has already happened.
    GNPoolManager::purgePoolManager();
    EXPECT_EQ(destroyed, std::vector<std::string>{"left"});
}

TEST(PoolManagerTest, PopWithoutPoolDoesNothingAndRemoveAsserts) {
    // A separate manager that starts without pools, unlike the shared one the fixture prepares.
    GNPoolManager manager;
    manager.pop();
    EXPECT_EQ(manager.poolCount(), 0u);
    kmtest::LogCapture log;
    GNObject object;
    manager.removeObject(&object);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: current auto release pool should not be null\n");
}

TEST(GNObjectThreadTest, AnObjectAWorkerMadeIsItsUntilHandedOverThenTheMainThreads) {
    GNObject* made = nullptr;
    std::thread([&made] {
        made = new GNObject();
        made->retain();
        made->release();
        // This has to be the worker's last use of the object: ownership passes to the main thread
        // here, and the join orders the two threads' accesses.
        made->handOverToMainThread();
    }).join();
    made->retain();
    made->release();
    // Handing over a main-thread object changes nothing.
    made->handOverToMainThread();
    EXPECT_EQ(made->retainCount(), 1u);
    made->release();
}

TEST(GNObjectThreadDeathTest, TheWrongThreadAbortsOnItsFirstCallInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the thread check belongs to debug builds";
#else
    // The threadsafe style runs the test binary afresh for a death check instead of just forking,
    // which suits bodies that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> body;
        const char* message;
    };
    // EXPECT_DEATH runs each body in a child process and searches its error output for the message
    // as a pattern, so part of the text is enough. The last row aborts although the worker owns
    // the object, because ownership alone does not permit autorelease there.
    const Case cases[] = {
        {"retain of a main-thread object on a worker",
         [] {
             GNObject object;
             std::thread([&object] { object.retain(); }).join();
         },
         "GNObject::retain on a thread that does not own object"},
        {"release on the main thread of an object a worker keeps",
         [] {
             GNObject* made = nullptr;
             std::thread([&made] { made = new GNObject(); }).join();
             made->release();
         },
         "GNObject::release on a thread that does not own object"},
        {"autorelease on a worker of its own object",
         [] { std::thread([] { (new GNObject())->autorelease(); }).join(); },
         "GNObject::autorelease on a thread"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(c.body(), c.message) << c.what;
    }
#endif
}
