/*
 * Checks how observers are registered, posted to and removed, and how script handlers are reached.
 * Listeners append a record of each callback to one vector, and a test compares that vector with
 * the exact sequence it expects, so order, argument and missing calls are all checked at once. The
 * fixture owns a private centre and an autorelease pool, and tears down pool first, then centre,
 * then script engine. The last two tests work without the fixture, on the shared centre and on a
 * bare observer.
 */
#include "gannet/support/GNNotificationCenter.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/support/GNNotificationObserver.h"
#include "support/LogCapture.h"
#include "support/InstalledScriptEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

struct Call {
    std::string who;
    // Compared by address only, so a record matches just when the very same object was passed on.
    GNObject* argument;
    bool operator==(const Call& other) const { return who == other.who && argument == other.argument; }
};

// Records each callback with the object it was given.
class Listener : public GNObject {
public:
    Listener(std::vector<Call>* calls, std::string name) : mCalls(calls), mName(std::move(name)) {}
    void onNote(GNObject* object) {
        mCalls->push_back({mName, object});
        // Runs after the record is stored, so a test can change the centre in the middle of a
        // post. An empty function is skipped.
        if (onCall) {
            onCall();
        }
    }
    // The suffix shows which of the two selectors ran: listener "a" records "a-other" here.
    void onOther(GNObject* object) { mCalls->push_back({mName + "-other", object}); }
    std::function<void()> onCall;

private:
    std::vector<Call>* mCalls;
    std::string mName;
};

const SEL_CallFuncO kOnNote = gnCallFuncOSelector(&Listener::onNote);
const SEL_CallFuncO kOnOther = gnCallFuncOSelector(&Listener::onOther);

class NotificationEngine : public GNScriptEngineProtocol {
public:
    int executeNotificationEvent(GNNotificationCenter* center, const char* name) override {
        // The handler is asked from the centre by name, so with several observers of one name this
        // records the first match, not necessarily the one being served.
        events.push_back({name, center->getObserverHandlerByName(name)});
        return 1;
    }
    std::vector<std::pair<std::string, int>> events;
};

class GNNotificationCenterTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override {
        // The post's snapshot holds observers until the drain.
        GNPoolManager::purgePoolManager();
        center->release();
        // A test may have installed an engine. The test for a missing engine relies on none being
        // left over.
        getScriptEngineManager()->removeScriptEngine();
    }

    // The fixture holds the reference that new gives and drops it in TearDown.
    GNNotificationCenter* center = new GNNotificationCenter();
    std::vector<Call> calls;
};

} // namespace

// The post for "turn.end" passes over b, which sits between the two matches, and the unknown name
// reaches nobody.
TEST_F(GNNotificationCenterTest, ObserversAreCalledInRegistrationOrderByName) {
    Listener a(&calls, "a"), b(&calls, "b"), c(&calls, "c");
    center->addObserver(&a, kOnNote, "turn.end", nullptr);
    center->addObserver(&b, kOnNote, "turn.start", nullptr);
    center->addObserver(&c, kOnNote, "turn.end", nullptr);
    GNObject sender;
    center->postNotification("turn.end", &sender);
    center->postNotification("turn.unknown");
    EXPECT_EQ(calls, (std::vector<Call>{{"a", &sender}, {"c", &sender}}));
}

// Name and target alone identify a registration. The second and third attempts differ in selector,
// sender and script handler and are still ignored.
TEST_F(GNNotificationCenterTest, SameNameAndTargetRegistersOnce) {
    Listener a(&calls, "a");
    GNObject filter;
    center->addObserver(&a, kOnNote, "n", nullptr);
    // Had this been accepted, the post without a sender would also have recorded "a-other" with
    // the filter object.
    center->addObserver(&a, kOnOther, "n", &filter);
    center->registerScriptObserver(&a, 5, "n");
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<Call>{{"a", nullptr}}));
    // Handler 0 marks a native observer, so the script registration with handler 5 did not replace
    // it.
    EXPECT_EQ(center->getObserverHandlerByName("n"), 0);
}

TEST_F(GNNotificationCenterTest, SenderFilterDecidesWhoIsCalledAndWithWhat) {
    Listener filtered(&calls, "filtered");
    GNObject mine, theirs;
    center->addObserver(&filtered, kOnNote, "n", &mine);
    struct Case {
        GNObject* posted;
        bool called;
        GNObject* argument;
    };
    const Case cases[] = {
        {&mine, true, &mine},
        {nullptr, true, &mine}, // a post without a sender passes the observer's own object
        {&theirs, false, nullptr},
    };
    for (const Case& c : cases) {
        // The same observer serves all cases, so records of the previous one must go first.
        calls.clear();
        center->postNotification("n", c.posted);
        if (c.called) {
            EXPECT_EQ(calls, (std::vector<Call>{{"filtered", c.argument}}));
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

// A post works on the observers present when it began: removing late or adding added from inside
// early takes effect with the next post.
TEST_F(GNNotificationCenterTest, ObserverRemovedDuringPostIsStillCalledByThatPost) {
    Listener early(&calls, "early"), late(&calls, "late"), added(&calls, "added");
    center->addObserver(&early, kOnNote, "n", nullptr);
    center->addObserver(&late, kOnNote, "n", nullptr);
    early.onCall = [&] {
        center->removeObserver(&late, "n");
        center->addObserver(&added, kOnNote, "n", nullptr);
    };
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<Call>{{"early", nullptr}, {"late", nullptr}}));
    calls.clear();
    // With the hook cleared, the second post shows the list just as the first one left it.
    early.onCall = nullptr;
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<Call>{{"early", nullptr}, {"added", nullptr}}));
}

TEST_F(GNNotificationCenterTest, RemoveAllObserversCountsAndKeepsOthersInOrder) {
    Listener gone(&calls, "gone"), x(&calls, "x"), y(&calls, "y");
    center->addObserver(&x, kOnNote, "n", nullptr);
    center->addObserver(&gone, kOnNote, "n", nullptr);
    center->addObserver(&gone, kOnNote, "m", nullptr);
    center->addObserver(&y, kOnNote, "n", nullptr);
    center->registerScriptObserver(&gone, 3, "s");
    // Counts registrations under every name, script ones included: "n", "m" and "s" make 3. The
    // repeat finds nothing and returns 0.
    EXPECT_EQ(center->removeAllObservers(&gone), 3);
    EXPECT_EQ(center->removeAllObservers(&gone), 0);
    center->postNotification("n");
    center->postNotification("m");
    EXPECT_EQ(calls, (std::vector<Call>{{"x", nullptr}, {"y", nullptr}}));
    EXPECT_EQ(center->getObserverHandlerByName("s"), -1);
}

// Only the removal of b fits a registration in both name and target. The other two calls change
// nothing.
TEST_F(GNNotificationCenterTest, RemovalMatchesNameAndTarget) {
    Listener a(&calls, "a"), b(&calls, "b");
    center->addObserver(&a, kOnNote, "n", nullptr);
    center->addObserver(&b, kOnNote, "n", nullptr);
    center->removeObserver(&a, "other");
    center->removeObserver(&b, "n");
    center->unregisterScriptObserver(&a, "missing");
    center->postNotification("n");
    EXPECT_EQ(calls, (std::vector<Call>{{"a", nullptr}}));
}

TEST_F(GNNotificationCenterTest, HandlerByNameLooksAtFirstMatch) {
    Listener a(&calls, "a"), b(&calls, "b");
    center->registerScriptObserver(&a, 42, "scripted");
    center->registerScriptObserver(&b, 43, "scripted");
    center->addObserver(&a, kOnNote, "native", nullptr);
    struct Case {
        const char* name;
        int handler;
    };
    // Two observers share "scripted", and the one registered first supplies 42. A native match
    // gives 0 and no match gives -1, which is also the answer for the empty and null names here.
    const Case cases[] = {{"scripted", 42}, {"native", 0}, {"unknown", -1}, {"", -1}, {nullptr, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(center->getObserverHandlerByName(c.name), c.handler) << (c.name ? c.name : "null");
    }
    // Handlers given to observers leave the centre's own script handler untouched.
    EXPECT_EQ(center->getScriptHandler(), 0);
}

// The script observer's listener is never called itself. Its event goes to the engine, while b
// under the same name is called directly.
TEST_F(GNNotificationCenterTest, ScriptObserversGoThroughTheEngine) {
    auto* engine = kmtest::installScriptEngine<NotificationEngine>();
    Listener a(&calls, "a"), b(&calls, "b");
    center->registerScriptObserver(&a, 42, "scripted");
    center->addObserver(&b, kOnNote, "scripted", nullptr);
    center->postNotification("scripted");
    EXPECT_EQ(engine->events, (std::vector<std::pair<std::string, int>>{{"scripted", 42}}));
    EXPECT_EQ(calls, (std::vector<Call>{{"b", nullptr}}));
}

// The failed assertion is logged and the post goes on, so b, registered after the script observer,
// still gets its call.
TEST_F(GNNotificationCenterTest, ScriptObserverWithoutEngineIsReportedAndSkipped) {
    Listener a(&calls, "a"), b(&calls, "b");
    center->registerScriptObserver(&a, 42, "n");
    center->addObserver(&b, kOnNote, "n", nullptr);
    kmtest::LogCapture log;
    center->postNotification("n");
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: gannet: GNNotificationCenter: no script engine for "
                          "a script observer\n");
    EXPECT_EQ(calls, (std::vector<Call>{{"b", nullptr}}));
}

// Two posts give one call: posting a null name reaches nobody, while posting the empty name
// reaches the observer registered with null.
TEST_F(GNNotificationCenterTest, NullNamesMatchNothing) {
    Listener a(&calls, "a");
    center->addObserver(&a, kOnNote, nullptr, nullptr);
    center->postNotification(nullptr);
    center->postNotification("");
    // A null name is kept as the empty one.
    EXPECT_EQ(calls, (std::vector<Call>{{"a", nullptr}}));
}

TEST(GNNotificationCenterSharedTest, SharedCentreLivesUntilPurged) {
    GNNotificationCenter* first = GNNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(GNNotificationCenter::sharedNotificationCenter(), first);
    GNNotificationCenter::purgeNotificationCenter();
    // A second purge in a row must do no harm.
    GNNotificationCenter::purgeNotificationCenter();
    GNNotificationCenter* second = GNNotificationCenter::sharedNotificationCenter();
    // Not compared with the first address, because the allocator may hand out the same memory
    // again.
    EXPECT_NE(second, nullptr);
    GNNotificationCenter::purgeNotificationCenter();
}

// The object given to the call wins, and null falls back to the observer's own. Without a target
// or a callback nothing is called.
TEST(GNNotificationObserverTest, PerformSelectorNeedsATarget) {
    std::vector<Call> calls;
    Listener a(&calls, "a");
    GNObject own, given;
    GNNotificationObserver observer(&a, kOnNote, "n", &own);
    observer.performSelector(&given);
    observer.performSelector(nullptr);
    GNNotificationObserver noTarget(nullptr, kOnNote, "n", &own);
    noTarget.performSelector(&given);
    GNNotificationObserver noCallback(&a, nullptr, "n", &own);
    noCallback.performSelector(&given);
    EXPECT_EQ(calls, (std::vector<Call>{{"a", &given}, {"a", &own}}));
    EXPECT_STREQ(observer.getName(), "n");
}
