// The expansion-file service as the launch uses it: the stand-by backend's answer a pass later, a delegate
// that lets the manager go inside it, the choice of delegates by module, and a platform backend reached
// through the bridge.
#include "service/expansion/ExpansionFileManager.h"

#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/expansion/ExpansionFileConnectorNative.h"
#include "service/platform/ExpansionFileBackend.h"
#include "service/platform/ExpansionFileManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using mvutil::ExpansionFileManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class ExpansionAnswers : public mvutil::ExpansionFileDelegate {
public:
    explicit ExpansionAnswers(std::string name, bool purgeInside = false)
        : mName(std::move(name)), mPurgeInside(purgeInside) {}
    void onExpansionFileAvailable(const std::string& moduleId, const std::string& value) override {
        // The purge comes before the entry is written, so the two string arguments are read after
        // the manager has been let go. They must not depend on its lifetime.
        if (mPurgeInside) {
            ExpansionFileManager::purgeSharedInstance();
        }
        heard.push_back(mName + " " + moduleId + " " + value);
    }
    std::vector<std::string> heard;

private:
    std::string mName;
    bool mPurgeInside;
};

// A platform backend that answers its check at once with "ready".
class AnsweringExpansionBackend : public mvinternal::ExpansionFileBackend {
public:
    AnsweringExpansionBackend(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
        : ExpansionFileBackend("AnsweringExpansionBackend", moduleId, data, "expansion") {}
    // The answer is fired from inside the check, yet it still travels through the message queue
    // and reaches the delegates a pass later.
    void checkForExpansionFiles() override {
        mvinternal::ExpansionFileManagerPlatform::fireOnExpansionFileAvailable(getModuleIdentifier(),
                                                                               "ready");
    }
};

class ExpansionFileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The pool is pushed first and purged last, so that both resets run within it.
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        reset();
    }
    void TearDown() override {
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }
    // Makes a manager when there is none. After a purge, look with peekSharedInstance instead, or
    // the question itself brings a new one to life.
    static ExpansionFileManager* manager() { return ExpansionFileManager::sharedInstance(); }
    static void nextPass() { mvutil::Framework::runMainThreadTasks(); }

private:
    static void reset() {
        // Messages still waiting are delivered while their manager exists; the pass after the
        // purge clears what is queued by then. Without this, one test's answers could turn up in
        // the next.
        nextPass();
        ExpansionFileManager::purgeSharedInstance();
        nextPass();
    }
};

TEST_F(ExpansionFileManagerTest, TheLaunchHearsZeroAPassLaterAndMayLetTheManagerGoInsideTheAnswer) {
    ExpansionAnswers launch("launch", true);
    // No "googleplay" type is registered in this test, so the module ends up with the dummy, whose
    // answer is "0".
    manager()->addModule("ApkExpansion", "googleplay", mvinternal::kPlatformEvery);
    manager()->setItemData("ApkExpansion", "googleplay.debug.logs", "true", mvinternal::kPlatformEvery);
    manager()->addDelegate(&launch, "");
    // Asked before initModules there is no connector yet, and the pass that follows brings no
    // answer.
    manager()->checkForExpansionFiles("ApkExpansion");
    nextPass();
    EXPECT_THAT(launch.heard, IsEmpty());

    manager()->initModules();
    EXPECT_EQ(manager()->getModuleBackend("ApkExpansion"), "dummy");
    manager()->checkForExpansionFiles("ApkExpansion");
    // Still empty straight after the call: the answer is queued and not given inside
    // checkForExpansionFiles, so a caller may finish its own work first.
    EXPECT_THAT(launch.heard, IsEmpty());
    nextPass();
    EXPECT_THAT(launch.heard, ElementsAre("launch ApkExpansion 0"));
    // The delegate let the manager go during the answer, and nothing has made a new one since.
    EXPECT_EQ(ExpansionFileManager::peekSharedInstance(), nullptr);
    // A further pass shows that the answer is not repeated.
    nextPass();
    EXPECT_EQ(launch.heard.size(), 1u);
}

TEST_F(ExpansionFileManagerTest, AModulesOwnDelegatesHearItsAnswersAndTheGeneralOnesTheRest) {
    ExpansionAnswers general("general");
    ExpansionAnswers own("own");
    manager()->initModules();
    manager()->addDelegate(&general, "");
    // Added twice on purpose; further down, one message still gives one entry.
    manager()->addDelegate(&general, "");
    manager()->addDelegate(&own, "ApkExpansion");
    // No module was declared, yet the empty identifier resolves to ApkExpansion, which the service
    // brings along as its single module.
    manager()->checkForExpansionFiles("");
    nextPass();
    EXPECT_THAT(own.heard, ElementsAre("own ApkExpansion 0"));
    EXPECT_THAT(general.heard, IsEmpty());

    kmtest::LogCapture capture;
    manager()->checkForExpansionFiles("Elsewhere");
    EXPECT_THAT(capture.take(), HasSubstr("Module Elsewhere not found in module list"));
    // Three posts: code 0 for a module without delegates goes to the general ones, code 1 reaches
    // nobody, and code 0 with no arguments gives an empty value. With an empty module as well,
    // that last entry is "general" followed by two spaces.
    mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 0, "Elsewhere", {"1"}, 0,
                                                         nullptr);
    mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 1, "Elsewhere", {"1"}, 0,
                                                         nullptr);
    mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), 0, "", {}, 0, nullptr);
    nextPass();
    EXPECT_THAT(general.heard, ElementsAre("general Elsewhere 1", "general  "));
    // Both delegates live on the stack while the manager stays until TearDown, so they must be
    // removed before the test returns.
    manager()->removeDelegate(&own, "ApkExpansion");
    manager()->removeDelegate(&general, "");
}

TEST_F(ExpansionFileManagerTest, APlatformBackendIsAskedOnTheMainQueueAndAnswersThroughTheBridge) {
    // The connector finds its backend by this name, so it must match the one passed to
    // ExpansionFileConnectorNative, and both registrations must come before initModules.
    mvinternal::PlatformClasses::registerClass(
        "AnsweringExpansionBackend",
        [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
            return std::make_shared<AnsweringExpansionBackend>(moduleId, data);
        });
    ExpansionFileManager::addModuleType(
        "answering", [](const std::string& moduleId, const std::string& type) {
            return new mvinternal::ExpansionFileConnectorNative(moduleId, type, "AnsweringExpansionBackend");
        });
    ExpansionAnswers general("general");
    manager()->addModule("Answering", "answering", mvinternal::kPlatformEvery);
    manager()->initModules();
    manager()->addDelegate(&general, "");
    manager()->checkForExpansionFiles("Answering");
    EXPECT_THAT(general.heard, IsEmpty());
    // Two passes are needed: the first runs the check on the main queue, and the second delivers
    // the answer that the check posted.
    nextPass();
    nextPass();
    EXPECT_THAT(general.heard, ElementsAre("general Answering ready"));
    manager()->removeDelegate(&general, "");
}

} // namespace
