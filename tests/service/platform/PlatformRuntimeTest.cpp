// The platform's object runtime on this platform: classes by name, the main queue and its timers, the
// user defaults, and a service's platform class built on them.
#include "service/platform/PlatformClasses.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNUserDefault.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/PlatformUserDefaults.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using mvinternal::PlatformBackend;
using mvinternal::PlatformBackendData;
using mvinternal::PlatformClasses;
using mvinternal::PlatformMainQueue;
using mvinternal::PlatformServiceClass;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The log is shared by all tests of the process, which is why SetUp empties it. Being a static
// inside the function, it is built at its first use.
std::vector<std::string>& backendLog() {
    static std::vector<std::string> log;
    return log;
}

// Refuses its data without the item "needed"; writes its life cycle.
class LoggingBackend : public PlatformBackend {
public:
    LoggingBackend(const std::string& moduleId, const PlatformBackendData& data)
        : PlatformBackend("LoggingBackend", moduleId, data, "logging") {}
    // This line shows when the last reference to a backend goes, which may be later than its
    // removal from the platform class.
    ~LoggingBackend() override { backendLog().push_back("destroyed " + getModuleIdentifier()); }
    void setup() override {
        PlatformBackend::setup();
        backendLog().push_back("setup " + getModuleIdentifier());
    }
    void dispose() override {
        PlatformBackend::dispose();
        backendLog().push_back("dispose " + getModuleIdentifier());
    }
    static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const PlatformBackendData& data) {
        if (!data.count("needed")) {
            // The message is written by a member function, so a temporary backend is made for it.
            // Its destructor logs a "destroyed" line as well, and a test that provokes this has to
            // clear the log afterwards.
            LoggingBackend(moduleId, data).logCreationError("needed");
            return nullptr;
        }
        return std::make_shared<LoggingBackend>(moduleId, data);
    }
    using PlatformBackend::logCreationError;
};

// The tests share the process-wide main queue, class registry and log. Tasks are therefore run out
// before the log is cleared and again at the end, while the autorelease pool still exists.
class PlatformRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        PlatformClasses::registerClass("LoggingBackend", &LoggingBackend::create);
        // Blocks left from an earlier test run here, before the clear, so their lines cannot
        // appear in this test's log.
        mvutil::Framework::runMainThreadTasks();
        backendLog().clear();
    }
    void TearDown() override {
        mvutil::Framework::runMainThreadTasks();
        gannet::GNPoolManager::purgePoolManager();
    }
};

// A drain takes the blocks present when it starts. A block that posts another, or itself,
// therefore cannot keep one drain going without end.
TEST_F(PlatformRuntimeTest, BlocksRunInOrderAtTheNextDrainAndThoseTheyPostAtTheOneAfter) {
    std::vector<int> ran;
    PlatformMainQueue::dispatchAsync([&] {
        ran.push_back(1);
        PlatformMainQueue::dispatchAsync([&] { ran.push_back(3); });
    });
    PlatformMainQueue::dispatchAsync([&] { ran.push_back(2); });
    // An empty block is accepted and skipped. Calling it in the drain would throw.
    PlatformMainQueue::dispatchAsync(nullptr);
    EXPECT_TRUE(ran.empty());
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(ran, ElementsAre(1, 2));
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
}

TEST_F(PlatformRuntimeTest, TimersFireOnceWhenTheDirectorsClockReachesThem) {
    kmtest::FrameStepper stepper(0.25);
    std::vector<std::string> fired;
    PlatformMainQueue::scheduleTimer(0.5, [&] { fired.push_back("half"); });
    // This timer and the "quarter" one are due at the same time, so the test also shows that a
    // cancel takes out one timer by its id and not by its time.
    const uint64_t cancelled = PlatformMainQueue::scheduleTimer(0.25, [&] { fired.push_back("cancelled"); });
    PlatformMainQueue::scheduleTimer(0.25, [&] { fired.push_back("quarter"); });
    // A negative delay is due at once, but the block still waits for a drain to run it.
    PlatformMainQueue::scheduleTimer(-1.0, [&] { fired.push_back("now"); });
    // The huge delay must not overflow into a time that has already passed, which would fire the
    // timer in the first drain.
    PlatformMainQueue::scheduleTimer(1e300, [&] { fired.push_back("never"); });
    EXPECT_NE(cancelled, 0u);
    PlatformMainQueue::cancelTimer(cancelled);
    // Cancelling an id that is already gone does nothing.
    PlatformMainQueue::cancelTimer(cancelled);

    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(fired, ElementsAre("now"));
    stepper.advanceClock(0.25);
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(fired, ElementsAre("now", "quarter"));
    // The clock moves from 0.25 to 1.25 and jumps past the 0.5 at which "half" is due. A late
    // timer still fires, and the second drain below shows that it does so once.
    stepper.advanceClock(1.0);
    mvutil::Framework::runMainThreadTasks();
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(fired, ElementsAre("now", "quarter", "half"));
}

TEST_F(PlatformRuntimeTest, UserDefaultsKeepTypedValues) {
    kmtest::ResourceFolders folders;
    // The shared defaults may still hold the values of another folder. Dropping them makes the
    // next access open the file in the folders just made.
    gannet::GNUserDefault::purgeSharedUserDefault();
    using mvinternal::PlatformUserDefaults;
    EXPECT_EQ(PlatformUserDefaults::getString("mg_md5"), "");
    EXPECT_FALSE(PlatformUserDefaults::getBool("dialog.rateme.has.rated"));
    PlatformUserDefaults::setString("mg_md5", "abc");
    PlatformUserDefaults::setBool("dialog.rateme.has.rated", true);
    PlatformUserDefaults::setInteger("dialog.rateme.timeout.index", 3);
    PlatformUserDefaults::setDouble("dialog.rateme.next.notification.time", 1.5e9);
    PlatformUserDefaults::synchronize();
    // After this purge the values can come only from what synchronize() wrote, not from memory.
    gannet::GNUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(PlatformUserDefaults::getString("mg_md5"), "abc");
    EXPECT_TRUE(PlatformUserDefaults::getBool("dialog.rateme.has.rated"));
    EXPECT_EQ(PlatformUserDefaults::getInteger("dialog.rateme.timeout.index"), 3);
    EXPECT_EQ(PlatformUserDefaults::getDouble("dialog.rateme.next.notification.time"), 1.5e9);
    gannet::GNUserDefault::purgeSharedUserDefault();
}

// Creating a module happens at once, while its setup, requests and disposal are posted to the main
// queue and run there in the order of the calls. Unknown modules are passed over without an error.
TEST_F(PlatformRuntimeTest, APlatformClassCreatesStartsAndDisposesBackendsByClassName) {
    PlatformServiceClass& platform = PlatformServiceClass::named("RuntimeTestManager");
    EXPECT_EQ(&PlatformServiceClass::named("RuntimeTestManager"), &platform);
    platform.configure(0);

    kmtest::LogCapture capture;
    EXPECT_FALSE(platform.createModule("A", "NoSuchClass", {{"needed", "1"}}));
    // Two messages come from this call: the backend names its missing item, then the platform
    // class reports that the creation failed.
    EXPECT_FALSE(platform.createModule("A", "LoggingBackend", {}));
    EXPECT_EQ(capture.take(), "Gannet: Error: Failed to create backend NoSuchClass\n"
                              "Gannet: Error: LoggingBackend(A): ctor()\n    ERROR initializing the plugin\n"
                              "    Missing key: needed\n"
                              "Gannet: Error: Failed to create backend LoggingBackend\n");
    EXPECT_FALSE(PlatformClasses::hasClass("NoSuchClass"));
    EXPECT_EQ(PlatformClasses::createObject("NoSuchClass", "A", {}), nullptr);
    backendLog().clear();

    // The key for debug logs starts with "logging", the last argument LoggingBackend hands to its
    // base. The text "none" reads as false.
    ASSERT_TRUE(platform.createModule("A", "LoggingBackend", {{"needed", "1"}, {"logging.debug.logs", "none"}}));
    ASSERT_TRUE(platform.createModule("B", "LoggingBackend", {{"needed", "1"}, {"logging.debug.logs", "true"}}));
    EXPECT_FALSE(platform.getBackend("A")->isDebugLogging());
    EXPECT_TRUE(platform.getBackend("B")->isDebugLogging());
    platform.initModule("A");
    platform.initModule("Missing");
    std::vector<std::string> requests;
    platform.dispatchToBackend(
        "A", [&](PlatformBackend& backend) { requests.push_back("request " + backend.getModuleIdentifier()); });
    platform.dispatchToBackend("Missing", [&](PlatformBackend&) { requests.push_back("missing"); });
    platform.disposeModule("A");
    platform.disposeModule("A");
    // The module is gone from the lookup at once, although nothing has run yet. The posted work
    // still reaches the backend in the drain below, so it is set up, gets its request, is disposed
    // and is then destroyed, in that order. The second disposal adds no line.
    EXPECT_EQ(platform.getBackend("A"), nullptr);
    EXPECT_TRUE(backendLog().empty());
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(backendLog(), ElementsAre("setup A", "dispose A", "destroyed A"));
    EXPECT_THAT(requests, ElementsAre("request A"));

    // A new configuration lets the old backends go.
    platform.configure(0);
    EXPECT_EQ(platform.getBackend("B"), nullptr);
    // B was created but not initialised, so it has no "setup" line. The new configuration destroys
    // it without disposing it first.
    EXPECT_THAT(backendLog(), ElementsAre("setup A", "dispose A", "destroyed A", "destroyed B"));
}

// Leading white space is skipped and the first character decides: t or y in either case, or a
// digit from 1 to 9, means true. So "9x" is true and "-1" is false. The default passed in the loop
// is true, so a false result shows that a present text wins over it.
TEST_F(PlatformRuntimeTest, BackendBooleansReadAsThePlatformReadsThem) {
    struct Case {
        const char* text;
        bool value;
    } const cases[] = {
        {"true", true}, {"false", false}, {"none", false}, {"YES", true}, {"  t", true}, {"1", true},
        {"9x", true},   {"0", false},     {"", false},     {"no", false}, {"\ty", true}, {"-1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mvinternal::FrameworkWrapper::getBooleanProperty("key", {{"key", c.text}}, true), c.value) << c.text;
    }
    EXPECT_TRUE(mvinternal::FrameworkWrapper::getBooleanProperty("missing", {}, true));
    EXPECT_FALSE(mvinternal::FrameworkWrapper::getBooleanProperty("missing", {}, false));
    // The number is read after the space and up to the first character that is no digit, so " 42x"
    // gives 42 and not the default 5.
    EXPECT_EQ(mvinternal::FrameworkWrapper::getIntegerProperty("key", {{"key", " 42x"}}, 5), 42);
    EXPECT_EQ(mvinternal::FrameworkWrapper::getStringProperty("missing", {}), "");
}

} // namespace
