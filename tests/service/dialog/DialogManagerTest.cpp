// The dialog manager over dummy modules, test backends and a meta module: requests, checks, button
// presses and which delegates hear them.
#include "service/dialog/DialogManager.h"

#include "service/dialog/DialogBackendMetaConfig.h"
#include "service/dialog/DialogConnectorNative.h"
#include "service/platform/DialogBackend.h"
#include "service/platform/DialogDelegatePlatform.h"
#include "service/platform/DialogManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// A platform dialog whose check answers what the test set, counting the checks per module.
class ScriptedDialogBackend : public mvinternal::DialogBackend {
public:
    // Alert texts are set here, since the dialogs come from the registered factory and no test
    // gets to touch one before it is asked.
    ScriptedDialogBackend(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
        : DialogBackend("ScriptedDialog", moduleId, data, "scripted") {
        setAlertTexts("Title", "Message", "Back", "Go");
    }
    // The call is counted before the answer is looked up. A module the test said nothing about
    // gets false, because operator[] adds a missing entry with its default value.
    bool checkShowDialog(int /*dialogType*/) override {
        ++checks()[getModuleIdentifier()];
        return shows()[getModuleIdentifier()];
    }
    // Both maps are static and keyed by module identifier: the service builds the dialogs itself,
    // so a test reaches their counts and answers without an instance. SetUp empties them, or one
    // test's counts would run on into the next.
    static std::map<std::string, int>& checks() {
        static std::map<std::string, int> counts;
        return counts;
    }
    static std::map<std::string, bool>& shows() {
        static std::map<std::string, bool> answers;
        return answers;
    }

protected:
    // Reports the positive button as 0, which is why a press shows up in the log as "Meta 0"
    // further down.
    void onPositiveButton() override { report(0); }
    std::vector<std::string> describe() const override { return {}; }
};

class DialogPressLog : public mvutil::DialogDelegate {
public:
    // Joins module and button into one string, so RateMe with button 1 is logged as "RateMe 1" and
    // one comparison checks both.
    void onDialogButtonPressed(const std::string& moduleId, int button) override {
        presses.push_back(moduleId + " " + std::to_string(button));
    }
    std::vector<std::string> presses;
};

class DialogManagerTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        // The flag keeps registration to one run per process. The class and the module types must
        // outlast purgeSharedInstance, as later tests use them with a new manager.
        static bool registered = false;
        if (!registered) {
            registered = true;
            mvinternal::PlatformClasses::registerClass(
                "ScriptedDialogBackend", [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                    return std::make_shared<ScriptedDialogBackend>(moduleId, data);
                });
            mvutil::DialogManager::addModuleType("scripted", [](const std::string& moduleId, const std::string& type) {
                return new mvinternal::DialogConnectorNative(moduleId, type, "ScriptedDialogBackend");
            });
            mvutil::DialogManager::addModuleType("metaconfig", [](const std::string& moduleId, const std::string& type) {
                return new mvinternal::DialogBackendMetaConfig(moduleId, type);
            });
        }
        ScriptedDialogBackend::checks().clear();
        ScriptedDialogBackend::shows().clear();
        // Dropping the old manager gives the test one whose configuration is still open; modules
        // and items have to be declared before initModules.
        mvutil::DialogManager::purgeSharedInstance();
        manager = mvutil::DialogManager::sharedInstance();
    }
    void TearDown() override {
        // The manager holds plain pointers to the two logs, which are members of the fixture, so
        // they are taken out before they are destroyed. Removing a log that a test did not add
        // does no harm.
        manager->removeDelegate(&global, "");
        manager->removeDelegate(&own, "RateMe");
        manager->removeDelegate(&own, "Meta");
        mvutil::DialogManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
    }
    // Two scripted modules A and B under a meta module with the weights given.
    void addMeta(const std::string& weightA, const std::string& weightB) {
        // Call this before initModules. "Meta.backend.N" names a member and "Meta.<member>.weight"
        // gives its share of the ring.
        manager->addModule("A", "scripted", mvinternal::kPlatformEvery);
        manager->addModule("B", "scripted", mvinternal::kPlatformEvery);
        manager->addModule("Meta", "metaconfig", mvinternal::kPlatformEvery);
        manager->setItemData("Meta.backend.0", "A");
        manager->setItemData("Meta.A.weight", weightA);
        manager->setItemData("Meta.backend.1", "B");
        manager->setItemData("Meta.B.weight", weightB);
    }
    mvinternal::DialogBackendMetaConfig* meta() {
        // Gives null when the module is missing or when a dummy has taken its place, so tests
        // assert on the result first.
        return dynamic_cast<mvinternal::DialogBackendMetaConfig*>(manager->getModule("Meta", false));
    }

    kmtest::RecordingDialogPresenter presenter;
    // Declared after the presenter it points to, and so destroyed before it.
    kmtest::ScopedSeam<mvinternal::DialogPresenter> presenterSeam{&presenter};
    mvutil::DialogManager* manager = nullptr;
    DialogPressLog global;
    DialogPressLog own;
};

} // namespace

TEST_F(DialogManagerTest, DummyModulesRefuseEveryRequestAndNeverAnswer) {
    // The log listens from the start; otherwise an empty list at the end would prove nothing.
    manager->addDelegate(&global, "");
    EXPECT_FALSE(manager->requestDialog(0, "DialogPool")) << "before initModules";
    manager->initModules();
    for (const char* module : {"DialogPool", "RemoveAds"}) {
        for (int type : {0, 1, 2}) {
            EXPECT_FALSE(manager->requestDialog(type, module)) << module;
            EXPECT_FALSE(manager->checkShowDialog(type, module)) << module;
        }
        manager->sendDialogButtonPressed(0, module);
    }
    // Answers arrive through the queue, so it has to be drained before their absence means
    // anything.
    drainQueue();
    EXPECT_TRUE(global.presses.empty());
    EXPECT_TRUE(presenter.alerts.empty());
}

TEST_F(DialogManagerTest, UnknownOrAmbiguousModulesAreRefusedWithTheFrameworksErrorLine) {
    manager->initModules();
    // Capturing starts after initModules, which keeps its output out of the text searched below.
    kmtest::LogCapture capture;
    EXPECT_FALSE(manager->requestDialog(2, "Nowhere"));
    // An empty identifier is enough when a single module exists. Several are configured here, so
    // it is refused.
    EXPECT_FALSE(manager->checkShowDialog(2, ""));
    const std::string log = capture.take();
    EXPECT_NE(log.find("Module Nowhere not found in module list"), std::string::npos) << log;
    EXPECT_NE(log.find("No module identifier given"), std::string::npos) << log;
}

TEST_F(DialogManagerTest, CodeZeroReportsItsButtonToTheModulesOwnDelegatesElseToTheGlobalOnes) {
    manager->initModules();
    manager->addDelegate(&global, "");
    manager->addDelegate(&own, "RateMe");
    // Read after initModules, because the receiver identifier is 0 until then.
    const int32_t receiver = manager->getReceiverId();
    struct Post {
        int32_t code;
        const char* module;
        std::vector<std::string> arguments;
    };
    // Code 0 carries a button as text: "1" gives 1, while "x" and a missing argument both give 0.
    // Code 3 is not a button press and reaches no delegate.
    const Post posts[] = {
        {0, "RateMe", {"1"}}, {0, "InfoDialog", {"x"}}, {0, "InfoDialog", {}}, {3, "InfoDialog", {"1"}},
    };
    for (const Post& post : posts) {
        mvinternal::NativeMessageHandler::fireNativeCallback(receiver, post.code, post.module, post.arguments, 0,
                                                             nullptr);
    }
    EXPECT_TRUE(own.presses.empty()) << "answered inside the post";
    drainQueue();
    EXPECT_THAT(own.presses, ElementsAre("RateMe 1"));
    // The two entries come from "x" and from the empty arguments. RateMe's press is absent because
    // that module has a delegate of its own.
    EXPECT_THAT(global.presses, ElementsAre("InfoDialog 0", "InfoDialog 0"));
}

TEST_F(DialogManagerTest, MetaModuleDrawsFromAWeightedRingTryingAtMostTwoModules) {
    addMeta("3", "1");
    manager->initModules();
    mvinternal::DialogBackendMetaConfig* ring = meta();
    ASSERT_NE(ring, nullptr);
    // Weights 3 and 1 put 3 + 1 = 4 entries in the ring. The comparison ignores order, as the
    // ring's order is not part of the rule.
    EXPECT_THAT(ring->getRing(), UnorderedElementsAre("A", "A", "A", "B"));
    // The limit counts different members, not ring entries: two, although the ring has four.
    EXPECT_EQ(ring->getAttemptLimit(), 2u);

    // Both members refuse, so the draw goes through both and gives up. A is asked once in spite of
    // its three entries.
    EXPECT_FALSE(manager->checkShowDialog(0, "Meta"));
    EXPECT_EQ(ScriptedDialogBackend::checks()["A"], 1);
    EXPECT_EQ(ScriptedDialogBackend::checks()["B"], 1);

    // With A alone willing, the request ends at A whichever member is drawn first, so the test
    // does not depend on chance.
    ScriptedDialogBackend::shows()["A"] = true;
    EXPECT_TRUE(manager->requestDialog(0, "Meta"));
    EXPECT_EQ(ring->getCurrentModule(), "A");
    drainQueue();
    ASSERT_EQ(presenter.alerts.size(), 1u);

    // A's press reaches the game as the meta module's, and not the global delegates as A's.
    manager->addDelegate(&global, "");
    manager->addDelegate(&own, "Meta");
    presenter.press(0, 1);
    // Drained twice, because the press goes from A to the meta module before the delegate hears
    // it.
    drainQueue();
    drainQueue();
    EXPECT_THAT(own.presses, ElementsAre("Meta 0"));
    // A has no delegates of its own, so its press would normally fall to the global ones. The
    // empty log shows that the meta module took it over.
    EXPECT_TRUE(global.presses.empty());
}

TEST_F(DialogManagerTest, MetaModuleWithOneWeightedMemberTriesOnlyIt) {
    // Weight 0 keeps B out of the ring, which leaves one member and so a limit of one attempt.
    addMeta("2", "0");
    manager->initModules();
    ASSERT_NE(meta(), nullptr);
    EXPECT_EQ(meta()->getAttemptLimit(), 1u);
    EXPECT_FALSE(manager->checkShowDialog(1, "Meta"));
    EXPECT_EQ(ScriptedDialogBackend::checks()["A"], 1);
    EXPECT_EQ(ScriptedDialogBackend::checks()["B"], 0);
}

TEST_F(DialogManagerTest, MetaModuleWithoutMembersOrOnlyDummiesIsADummy) {
    // Two ways to end without a usable member: Meta names none at all, and Other names one that is
    // itself a dummy, whose weight of 5 does not help.
    manager->addModule("Meta", "metaconfig", mvinternal::kPlatformEvery);
    manager->addModule("Other", "metaconfig", mvinternal::kPlatformEvery);
    manager->setItemData("Other.backend.0", "DialogPool");
    manager->setItemData("Other.DialogPool.weight", "5");
    manager->initModules();
    EXPECT_EQ(manager->getModuleBackend("Meta"), "dummy");
    EXPECT_EQ(manager->getModuleBackend("Other"), "dummy");
    EXPECT_FALSE(manager->requestDialog(2, "Meta"));
}

TEST(DialogDelegatePlatformTest, ReceiverZeroPostsNothing) {
    kmtest::LogCapture capture;
    mvinternal::DialogDelegatePlatform(0, 5, true, true).buttonPressed(1);
    // A message to an unknown receiver logs "No receiver found" when the queue runs, so running it
    // here would expose a post made for receiver 0.
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(capture.take().find("No receiver found"), std::string::npos);
}
