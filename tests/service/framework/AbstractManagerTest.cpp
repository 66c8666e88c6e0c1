// The manager framework on a service made for the tests: configuration until initModules, the connectors it
// builds and in which order, module lookup, and the delegates that native messages reach.
#include "service/framework/AbstractManager.h"

#include "gannet/base/GNPoolManager.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"
#include "service/framework/TestServiceManager.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using kmtest::TestConnector;
using kmtest::TestServiceDelegate;
using kmtest::TestServiceManager;
using mvinternal::ConnectorBridge;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// What the counting bridge was asked to do.
struct BridgeCalls {
    // Counts configure calls, which the tests compare with the number of connectors built.
    int configures = 0;
    int32_t receiverId = 0;
    std::vector<std::string> created;
    std::vector<std::string> started;
    std::vector<std::string> disposed;
};

// A function static, because the bridge is made of plain callbacks that the connectors call later,
// long after countingBridge has returned. The fixture's reset replaces the whole record.
BridgeCalls& bridgeCalls() {
    static BridgeCalls calls;
    return calls;
}

// Builds a bridge of the native kind whose steps write to the shared record in place of reaching a
// platform class, so tests can read which steps ran and in what order.
ConnectorBridge countingBridge() {
    ConnectorBridge bridge;
    bridge.kind = ConnectorBridge::kKindNative;
    // The receiver identifier is kept because it is the address later answers are posted to; it
    // has to be the current manager's.
    bridge.configure = [](int32_t receiverId) {
        ++bridgeCalls().configures;
        bridgeCalls().receiverId = receiverId;
    };
    // Notes module and class as "A BridgedBackend". The module configuration is released in this
    // step, before true reports that the module was created.
    bridge.createModule = [](const std::string& moduleId, const std::string& className) {
        bridgeCalls().created.push_back(moduleId + " " + className);
        mvinternal::FrameworkWrapper::releaseModuleConfiguration();
        return true;
    };
    bridge.initModule = [](const std::string& moduleId) { bridgeCalls().started.push_back(moduleId); };
    bridge.disposeModule = [](const std::string& moduleId) { bridgeCalls().disposed.push_back(moduleId); };
    return bridge;
}

// Writes "<name>:<module>:<value>" for every answer.
class RecordingDelegate : public TestServiceDelegate {
public:
    // The log belongs to the test and has to outlive the delegate. Several delegates may share
    // one, so its order also shows who was called first.
    RecordingDelegate(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void onAnswer(const std::string& moduleId, int32_t value) override {
        mLog->push_back(mName + ":" + moduleId + ":" + std::to_string(value));
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// A delegate that is an engine object; it counts itself alive.
class ObjectDelegate : public gannet::GNObject, public TestServiceDelegate {
public:
    // Without a counter the object simply goes uncounted; with one, the tests can tell when the
    // last reference has gone.
    explicit ObjectDelegate(int* alive = nullptr) : mAlive(alive) {
        if (mAlive) {
            ++*mAlive;
        }
    }
    ~ObjectDelegate() override {
        if (mAlive) {
            --*mAlive;
        }
    }
    void onAnswer(const std::string& moduleId, int32_t value) override {
        // Counted before the hook runs, so the call is on record even when the hook removes
        // delegates or purges the manager.
        ++calls;
        if (onCall) {
            onCall(moduleId, value);
        }
    }
    int calls = 0;
    std::function<void(const std::string&, int32_t)> onCall;

private:
    int* mAlive;
};

// Whether the module has a delegate list of its own.
bool registeredUnder(const std::set<std::pair<ObjectDelegate*, std::string>>& registered, const std::string& module) {
    // The pairs are sorted by pointer first, so a module's entries lie scattered and the whole set
    // is searched.
    for (const auto& entry : registered) {
        if (entry.second == module) {
            return true;
        }
    }
    return false;
}

class AbstractManagerTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        // Logs its making and its initialisation, and succeeds; the other types vary this
        // connector.
        TestServiceManager::addModuleType(
            "recording", [](const std::string& id, const std::string& type) { return new TestConnector(id, type); });
        // The false makes initialisation fail, after which the manager puts a dummy in the
        // module's place.
        TestServiceManager::addModuleType("failing", [](const std::string& id, const std::string& type) {
            return new TestConnector(id, type, false);
        });
        // The same connector as "recording". The type's name alone is what makes the manager
        // prepare it after the others.
        TestServiceManager::addModuleType(
            "metaconfig", [](const std::string& id, const std::string& type) { return new TestConnector(id, type); });
        TestServiceManager::addModuleType("bridged", [](const std::string& id, const std::string& type) {
            return new TestConnector(id, type, "BridgedBackend", countingBridge());
        });
        // Names a backend class that is not registered, so creating the platform side fails.
        TestServiceManager::addModuleType("platform", [](const std::string& id, const std::string& type) {
            return new TestConnector(id, type, "NoSuchBackendClass",
                                     ConnectorBridge::toPlatformClass("TestServiceManager"));
        });
        reset();
    }
    void TearDown() override {
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }

    static TestServiceManager* manager() { return TestServiceManager::sharedInstance(); }
    // Declares modules in the order given, for whichever platform runs the test. It has to come
    // before initModules, as later declarations are ignored.
    static void declare(const std::vector<std::pair<std::string, std::string>>& modules) {
        for (const auto& module : modules) {
            manager()->addModule(module.first, module.second, mvinternal::kPlatformEvery);
        }
    }
    // An answer as a platform backend posts it, delivered as the next frame would.
    static void answer(const std::string& moduleId, const std::string& value) {
        // Needs an initialised manager, since the receiver identifier is 0 before that. Calling
        // this after a purge would make a new manager and address the wrong receiver.
        mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 0, moduleId, {value}, 0,
                                                             nullptr);
        mvutil::Framework::runMainThreadTasks();
    }

private:
    // The order matters: waiting messages run while their manager exists, and the records are
    // cleared last because purging writes to them, for instance each bridged module's disposal.
    static void reset() {
        mvutil::Framework::runMainThreadTasks();
        TestServiceManager::purgeSharedInstance();
        TestConnector::log().clear();
        bridgeCalls() = BridgeCalls();
    }
};

TEST_F(AbstractManagerTest, InitModulesBuildsOnceAndClosesTheConfiguration) {
    declare({{"Alpha", "recording"}});
    manager()->setItemData("Alpha.key", "before");
    // The receiver is registered by initModules, so the identifier is still 0 here and positive
    // below.
    EXPECT_EQ(manager()->getReceiverId(), 0);
    manager()->initModules();
    // The second call does nothing, hence a single made and init pair in the log.
    manager()->initModules();
    EXPECT_THAT(TestConnector::log(), ElementsAre("made Alpha", "init Alpha"));
    EXPECT_GT(manager()->getReceiverId(), 0);

    kmtest::LogCapture capture;
    manager()->setItemData("Alpha.key", "after");
    manager()->setItemData("Alpha", "key", "after", mvinternal::kPlatformEvery);
    manager()->addModule("Late", "recording", mvinternal::kPlatformEvery);
    // The short form names the whole key, "Alpha.key", and the long form just the item, "key". The
    // late addModule is dropped without a line, so two warnings is the complete text.
    EXPECT_EQ(capture.take(), "Gannet: Warning: Cannot set item data for key Alpha.key: Backend is already "
                              "initialized.\nGannet: Warning: Cannot set item data for key key: Backend is already "
                              "initialized.\n");
    EXPECT_EQ(manager()->getItemData("Alpha", "key"), "before");
    // "null" means that there is no such module, unlike "dummy", which means one is there without
    // a working backend.
    EXPECT_EQ(manager()->getModuleBackend("Late"), "null");
}

TEST_F(AbstractManagerTest, KeysNameAnOptionalPlatformTheModuleAndTheItem) {
    declare({{"M", "recording"}});
    // A key is split at its first dot, after a platform name if it starts with one. "M.a.b" is
    // item "a.b" of M, "ios.M.c" is item "c" of M for one platform, and "iosM.h" belongs to a
    // module called iosM, so M gets nothing. "M." stores under an empty item name.
    struct Case {
        const char* key;
        const char* item;
        bool stored;
    } const cases[] = {
        {"M.a.b", "a.b", true},    {"ios.M.c", "c", true},  {"android.M.d", "d", false},
        {"linux.M.e", "e", false}, {"wp8.M.f", "f", false}, {"winrt.M.g", "g", false},
        {"M.", "", true},          {"iosM.h", "h", false},
    };
    for (const Case& c : cases) {
        manager()->setItemData(c.key, "value");
        // An item that was not stored reads as an empty string, the same as one stored empty.
        EXPECT_EQ(manager()->getItemData("M", c.item), c.stored ? "value" : "") << c.key;
    }
    // The same rule by number: codes 2 and 9 apply here, the rest do not. Modules are declared
    // with the same codes, and their fate is checked after initModules.
    struct Code {
        int32_t platform;
        bool applies;
    } const codes[] = {{1, false}, {2, true}, {3, false}, {4, false}, {5, false}, {9, true}};
    for (const Code& code : codes) {
        const std::string item = "code" + std::to_string(code.platform);
        manager()->setItemData("M", item, "value", code.platform);
        manager()->addModule("Declared" + std::to_string(code.platform), "recording", code.platform);
        EXPECT_EQ(manager()->getItemData("M", item), code.applies ? "value" : "") << code.platform;
    }

    // Started after the loops, because keys such as "iosM.h" name an undeclared module and would
    // add warnings of their own.
    kmtest::LogCapture capture;
    manager()->setItemData("NoDot", "value");
    manager()->setItemData("Nobody.key", "value");
    EXPECT_EQ(capture.take(), "Gannet: Warning: No item is named by the key \"NoDot\"\n"
                              "Gannet: Warning: Warning: no module has been configured for the identifier Nobody\n");
    // Setting an item does not declare its module, so the value is lost and reads back empty.
    EXPECT_EQ(manager()->getItemData("Nobody", "key"), "");

    // "module.M" = "none" declares M again: the new type, no items.
    manager()->setItemData("module.M", "none");
    EXPECT_TRUE(manager()->getModuleItems("M").empty());
    manager()->initModules();
    EXPECT_EQ(manager()->getModuleBackend("M"), "dummy");
    // Declared2 and Declared9 were accepted, matching the item codes; Declared1 and Declared5 were
    // filtered out at declaration and do not exist at all.
    EXPECT_EQ(manager()->getModuleBackend("Declared2"), "recording");
    EXPECT_EQ(manager()->getModuleBackend("Declared9"), "recording");
    EXPECT_EQ(manager()->getModuleBackend("Declared1"), "null");
    EXPECT_EQ(manager()->getModuleBackend("Declared5"), "null");
}

TEST_F(AbstractManagerTest, AModuleDeclaredTwiceTakesTheSecondTypeWithoutTheEarlierItems) {
    manager()->setItemData("module.Analytics", "recording");
    manager()->setItemData("Analytics.google.application.identifier", "first");
    manager()->addModule("Analytics", "failing", mvinternal::kPlatformEvery);
    // The second declaration has already dropped the earlier item, before any module is built.
    EXPECT_EQ(manager()->getItemData("Analytics", "google.application.identifier"), "");
    // Set after the second declaration, so it stays with the module, even once the dummy has taken
    // over.
    manager()->setItemData("Analytics.google.debug.logs", "true");
    manager()->initModules();
    // The second type was made, failed and left the module to the dummy.
    EXPECT_THAT(TestConnector::log(),
                ElementsAre("made Analytics", "init Analytics", "made Analytics", "init Analytics"));
    // The first type is not built at all: the two pairs in the log belong to the failing connector
    // and to the dummy that follows it.
    EXPECT_EQ(manager()->getModuleBackend("Analytics"), "dummy");
    EXPECT_EQ(manager()->getItemData("Analytics", "google.debug.logs"), "true");
}

TEST_F(AbstractManagerTest, TheEmptyIdentifierNamesTheOnlyModule) {
    kmtest::LogCapture capture;
    // Before initModules there are no modules, so even the empty identifier finds nothing.
    EXPECT_EQ(manager()->getModule("", true), nullptr);
    // With nothing declared, the manager still builds one module, DummyModule, which the empty
    // identifier then names.
    manager()->initModules();
    ASSERT_NE(manager()->getModule("", false), nullptr);
    EXPECT_EQ(manager()->getModule("", false)->getModuleId(), "DummyModule");
    EXPECT_EQ(manager()->getModuleBackend(""), "dummy");
    // Throws away the text logged so far, which this test does not check.
    capture.take();

    TestServiceManager::purgeSharedInstance();
    declare({{"One", "recording"}, {"Two", "recording"}});
    manager()->initModules();
    kmtest::LogCapture errors;
    // Two modules make the empty identifier ambiguous. The flag asks for an error line: three
    // lookups fail here, but the one with false stays silent, which leaves two lines.
    EXPECT_EQ(manager()->getModule("", true), nullptr);
    EXPECT_EQ(manager()->getModule("X", true), nullptr);
    EXPECT_EQ(manager()->getModule("X", false), nullptr);
    EXPECT_EQ(errors.take(), "Gannet: Error: No module identifier given , but module list has more than on entry\n"
                             "Gannet: Error: Module X not found in module list\n");
    EXPECT_EQ(manager()->getModuleBackend("One"), "recording");
}

TEST_F(AbstractManagerTest, MetaConfigurationModulesArePreparedAfterAllOthers) {
    // The declarations are out of alphabetical order on purpose, with a meta module first, so that
    // the orders checked below cannot come from the order of declaration.
    declare({{"DefaultInterstitials", "metaconfig"},
             {"AdColonyDailyRewardInterstitial", "recording"},
             {"AdColonyRewardInterstitials", "recording"},
             {"AdColonyInterstitials", "dummy"},
             {"AdmobInterstitials", "dummy"},
             {"ChartboostInterstitials", "dummy"},
             {"Offerwall", "metaconfig"}});
    manager()->initModules();
    std::vector<std::string> made;
    std::vector<std::string> prepared;
    // "made " and "init " are both five characters long, so one cut at 5 leaves the module name in
    // either case.
    for (const std::string& entry : TestConnector::log()) {
        (entry.compare(0, 5, "made ") == 0 ? made : prepared).push_back(entry.substr(5));
    }
    // Modules are made in order of their names, with capitals before small letters, so AdColony
    // comes before Admob.
    EXPECT_THAT(made,
                ElementsAre("AdColonyDailyRewardInterstitial", "AdColonyInterstitials", "AdColonyRewardInterstitials",
                            "AdmobInterstitials", "ChartboostInterstitials", "DefaultInterstitials", "Offerwall"));
    // Preparation runs backwards through the names, from Chartboost to AdColonyDaily, then
    // forwards through the two meta modules. They come last because they draw on modules that must
    // be ready by then.
    EXPECT_THAT(prepared, ElementsAre("ChartboostInterstitials", "AdmobInterstitials", "AdColonyRewardInterstitials",
                                      "AdColonyInterstitials", "AdColonyDailyRewardInterstitial",
                                      "DefaultInterstitials", "Offerwall"));
}

TEST_F(AbstractManagerTest, OnlyTheFirstBridgeConnectorConfiguresThePlatformClassAgainOnceAllAreGone) {
    declare({{"A", "bridged"}, {"B", "bridged"}});
    manager()->setItemData("A.bridged.debug.logs", "true");
    manager()->initModules();
    // Two connectors but one configure call, made for the first of them, with the manager's own
    // receiver identifier.
    EXPECT_EQ(bridgeCalls().configures, 1);
    EXPECT_EQ(bridgeCalls().receiverId, manager()->getReceiverId());
    // Creation follows the backward order of preparation, B before A, while starting and disposing
    // go forwards.
    EXPECT_THAT(bridgeCalls().created, ElementsAre("B BridgedBackend", "A BridgedBackend"));
    EXPECT_THAT(bridgeCalls().started, ElementsAre("A", "B"));
    // This static count of live bridge connectors decides whether the next one is the first and so
    // has to configure the platform class.
    EXPECT_EQ(TestConnector::sConnectorCountNative, 2);

    TestServiceManager::purgeSharedInstance();
    EXPECT_THAT(bridgeCalls().disposed, ElementsAre("A", "B"));
    EXPECT_EQ(TestConnector::sConnectorCountNative, 0);
    // The count is back at 0, so C is a first connector again and the tally goes to 2. The new
    // manager has a new receiver; without the second call the platform class would still hold the
    // old one.
    declare({{"C", "bridged"}});
    manager()->initModules();
    EXPECT_EQ(bridgeCalls().configures, 2);
    EXPECT_EQ(bridgeCalls().receiverId, manager()->getReceiverId());
}

TEST_F(AbstractManagerTest, ModuleBackendNamesTheConnectorThatServes) {
    declare({{"Served", "recording"}, {"Missing", "platform"}, {"Refusing", "failing"}});
    // Declared but not yet built, a module has no backend to name.
    EXPECT_EQ(manager()->getModuleBackend("Served"), "null");
    kmtest::LogCapture capture;
    manager()->initModules();
    EXPECT_THAT(capture.take(), HasSubstr("Gannet: Error: Failed to create backend NoSuchBackendClass\n"));
    EXPECT_EQ(manager()->getModuleBackend("Served"), "recording");
    EXPECT_EQ(manager()->getModuleBackend("Missing"), "dummy");
    EXPECT_EQ(manager()->getModuleBackend("Refusing"), "dummy");
    // An undeclared module gives "null", while the two that failed give "dummy": failure leaves
    // the module in place.
    EXPECT_EQ(manager()->getModuleBackend("Unknown"), "null");
    // The failed bridge connector is gone; its dummy has no platform side.
    EXPECT_EQ(TestConnector::sConnectorCountNative, 0);
}

TEST_F(AbstractManagerTest, AnswersReachTheModulesOwnDelegatesElseThoseOfAllModulesOnceEach) {
    declare({{"M", "recording"}, {"Other", "recording"}});
    manager()->initModules();
    std::vector<std::string> log;
    RecordingDelegate general(&log, "general");
    RecordingDelegate own(&log, "own");
    auto* object = new ObjectDelegate();
    manager()->addDelegate(&general, "");
    manager()->addDelegate(&own, "M");
    // The repeated entries and the null are ignored, as the single calls below show.
    manager()->addDelegate(&own, "M");
    manager()->addDelegate(nullptr, "M");
    manager()->addDelegate(object, "M");
    manager()->addDelegate(object, "M");
    // One reference from new and one from the manager; the second addDelegate did not retain
    // again.
    EXPECT_EQ(object->retainCount(), 2u);

    // M has its own list, so "general" is passed over. Other has none and falls to the general
    // list, as does the empty module, which gives "general::9".
    answer("M", "7");
    answer("Other", "8");
    answer("", "9");
    EXPECT_THAT(log, ElementsAre("own:M:7", "general:Other:8", "general::9"));
    EXPECT_EQ(object->calls, 1);

    log.clear();
    manager()->removeDelegate(&own, "M");
    manager()->removeDelegate(object, "M");
    // Removing hands back the manager's reference, leaving the test's own.
    EXPECT_EQ(object->retainCount(), 1u);
    // With its last delegate removed, M counts as having no list, and its answers go to the
    // general one again.
    answer("M", "1");
    EXPECT_THAT(log, ElementsAre("general:M:1"));
    manager()->removeDelegate(&general, "");
    object->release();
}

TEST_F(AbstractManagerTest, ADelegateRemovedAndFreedByAnEarlierCallbackIsNotCalled) {
    manager()->initModules();
    int alive = 0;
    auto* remover = new ObjectDelegate(&alive);
    auto* removed = new ObjectDelegate(&alive);
    // The remover goes in first so that it is called first; the other way round, the second
    // delegate would already have been called.
    manager()->addDelegate(remover, "");
    manager()->addDelegate(removed, "");
    // The manager holds the only reference to the second one.
    removed->release();
    // Removing drops the last reference, so the object is destroyed while the same answer is still
    // being handed out. The raw pointer is used once, since the hook runs for a single answer.
    remover->onCall = [removed](const std::string&, int32_t) {
        TestServiceManager::sharedInstance()->removeDelegate(removed, "");
    };
    answer("", "1");
    EXPECT_EQ(remover->calls, 1);
    // One object left means the removed delegate was freed during the answer, which went on
    // without touching it.
    EXPECT_EQ(alive, 1);
    // The remover has two references, the manager's and the test's, and both must go before the
    // count reaches 0.
    manager()->removeDelegate(remover, "");
    remover->release();
    EXPECT_EQ(alive, 0);
}

TEST_F(AbstractManagerTest, AManagerLetGoInsideACallbackFinishesTheAnswer) {
    manager()->initModules();
    std::vector<std::string> log;
    RecordingDelegate second(&log, "second");
    auto* purger = new ObjectDelegate();
    purger->onCall = [](const std::string&, int32_t) { TestServiceManager::purgeSharedInstance(); };
    manager()->addDelegate(purger, "");
    manager()->addDelegate(&second, "");
    // Kept from before the purge, because asking manager() afterwards would create a new one.
    const int32_t receiverId = manager()->getReceiverId();
    answer("", "3");
    // The second delegate still hears the answer although the first let the manager go, so the
    // delivery must keep what it needs alive until it ends.
    EXPECT_THAT(log, ElementsAre("second::3"));
    EXPECT_EQ(purger->calls, 1);
    // The manager gave back its reference when it went, leaving the one from new.
    EXPECT_EQ(purger->retainCount(), 1u);
    purger->release();

    // The manager is gone with its receiver: a later answer is dropped with a warning.
    kmtest::LogCapture capture;
    // Posted straight to the old receiver, not through answer(), which would fetch a new manager
    // and its identifier.
    mvinternal::NativeMessageHandler::fireNativeCallback(receiverId, 0, "", {"4"}, 0, nullptr);
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(capture.take(), "Gannet: Warning: No receiver found: " + std::to_string(receiverId) + "\n");
}

TEST_F(AbstractManagerTest, DelegatesAddedAndRemovedInsideCallbacksAreNeverCalledOnceRemoved) {
    declare({{"A", "recording"}, {"B", "recording"}});
    manager()->initModules();
    const char* const modules[] = {"", "A", "B"};
    // A fixed seed gives the same run each time, so a failure can be repeated.
    std::mt19937 random(54);
    int alive = 0;
    std::vector<ObjectDelegate*> pool;
    int wrongCalls = 0;
    int calls = 0;
    // The pool keeps one reference to each of the twelve, so removal from the manager does not
    // free them and the raw pointers stay usable.
    for (int i = 0; i < 12; ++i) {
        auto* delegate = new ObjectDelegate(&alive);
        pool.push_back(delegate);
    }
    // Who is registered where, as the test keeps track of it.
    std::set<std::pair<ObjectDelegate*, std::string>> registered;
    for (ObjectDelegate* delegate : pool) {
        // The locals are taken by reference, but the delegate by value, since the loop variable
        // changes with each turn.
        delegate->onCall = [&, delegate](const std::string& moduleId, int32_t) {
            ++calls;
            // Works out the list this call should come from: the module's own if anybody is
            // registered under it now, otherwise the general one. It is decided anew at each call,
            // since an earlier callback for the same message may have changed the lists.
            const std::string list = moduleId.empty() || !registeredUnder(registered, moduleId) ? "" : moduleId;
            // Checked before the lists are changed below, or a delegate that removes itself would
            // be counted as wrong.
            if (!registered.count({delegate, list})) {
                ++wrongCalls;
            }
            // Change the lists: remove or add a random delegate under a random module.
            ObjectDelegate* other = pool[random() % pool.size()];
            const std::string module = modules[random() % 3];
            if (random() % 2) {
                // Set and manager follow the same rules: removing what is not there and adding
                // what is there already change nothing, so the two stay in step.
                manager()->removeDelegate(other, module);
                registered.erase({other, module});
            } else {
                manager()->addDelegate(other, module);
                registered.insert({other, module});
            }
        };
    }
    for (int message = 0; message < 10000; ++message) {
        // Callbacks may remove more than they add. Topping up below four registrations keeps the
        // messages from running out of listeners.
        if (registered.size() < 4) {
            ObjectDelegate* delegate = pool[random() % pool.size()];
            const std::string module = modules[random() % 3];
            manager()->addDelegate(delegate, module);
            registered.insert({delegate, module});
        }
        mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 0, modules[message % 3], {"0"},
                                                             0, nullptr);
        // Sixteen messages wait for each pass, so changes made by one callback meet messages
        // already queued. 10000 / 16 = 625 passes, the last of them after message 9999.
        if (message % 16 == 15) {
            mvutil::Framework::runMainThreadTasks();
        }
    }
    mvutil::Framework::runMainThreadTasks();
    // Guards against an idle run: no wrong calls would mean little if hardly any delegate had been
    // called.
    EXPECT_GT(calls, 1000);
    EXPECT_EQ(wrongCalls, 0);
    // The manager lets its references go first; the releases that follow are then the last ones,
    // and the count of living delegates must end at 0.
    TestServiceManager::purgeSharedInstance();
    for (ObjectDelegate* delegate : pool) {
        delegate->release();
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
