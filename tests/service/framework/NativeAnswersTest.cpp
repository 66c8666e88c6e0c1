// The platform answers that the cloud-storage, multiplayer, expansion-file and more-games managers pass on
// without records of their own: each code reaches the callback of its place, a frame after it was posted.
#include "gannet/base/GNPoolManager.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/core/Framework.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/moregames/MoreGamesManager.h"
#include "service/multiplayer/MultiplayerManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

// Each callback writes one line with its own words and its arguments, so a test sees which
// callback was reached, with what, and in which order. One class serves all four services, and
// deliver() picks the base to register.
class RecordingDelegate : public mvutil::CloudStorageDelegate,
                          public mvutil::MultiplayerDelegate,
                          public mvutil::ExpansionFileDelegate,
                          public mvutil::MoreGamesDelegate {
public:
    void onLoginSuccess(const std::string& id) override { log.push_back("login " + id); }
    void onLoginFailure(const std::string& id) override { log.push_back("login failure " + id); }
    void onLogoutSuccess(const std::string& id) override { log.push_back("logout " + id); }
    void onSnapshotUIClosed(const std::string& id) override { log.push_back("closed " + id); }
    void onFailedToReceiveSnapshots(const std::string& id) override { log.push_back("list failure " + id); }
    void onFailedToOpenSnapshot(const std::string& id, const std::string& name) override {
        log.push_back("open failure " + id + " " + name);
    }
    void onFailedToSaveSnapshot(const std::string& id, const std::string& name) override {
        log.push_back("save failure " + id + " " + name);
    }
    void onFailedToDeleteSnapshot(const std::string& id, const std::string& name) override {
        log.push_back("delete failure " + id + " " + name);
    }
    // The flag shows only when it is set: "start failure M cancelled" against "start failure M".
    void onStartTurnbasedGameFailure(const std::string& id, bool cancelled) override {
        log.push_back("start failure " + id + (cancelled ? " cancelled" : ""));
    }
    void onResumeMatchFailure(const std::string& id, bool cancelled) override {
        log.push_back("resume failure " + id + (cancelled ? " cancelled" : ""));
    }
    void onRequestRematchFailure(const std::string& id, const std::string& matchId) override {
        log.push_back("rematch failure " + id + " " + matchId);
    }
    void onExpansionFileAvailable(const std::string& moduleId, const std::string& value) override {
        log.push_back("available " + moduleId + " " + value);
    }
    void onPlayButtonClicked(const std::string& /*moduleId*/) override { log.push_back("play"); }
    std::vector<std::string> log;
};

// A code has a meaning only together with its manager: 0 is a login for cloud storage but an
// available file for the expansion files.
struct Message {
    int32_t code;
    std::vector<std::string> arguments;
};

class NativeAnswersTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    // Tasks still queued are run while the pool is there, so none is left over for the next test.
    void TearDown() override {
        mvutil::Framework::runMainThreadTasks();
        gannet::GNPoolManager::purgePoolManager();
    }

    // Posts the messages to a fresh manager of the type with the delegate registered for all modules, and
    // returns what the delegate heard.
    template <class Manager, class Delegate> std::vector<std::string> deliver(const std::vector<Message>& messages) {
        // The order matters: the manager is new, its modules are initialized and the delegate is
        // registered before the first message is posted. The delegate is a local that the manager
        // knows by pointer, so the manager is purged before the delegate goes out of scope.
        Manager::purgeSharedInstance();
        Manager* manager = Manager::sharedInstance();
        manager->initModules();
        RecordingDelegate delegate;
        manager->addDelegate(static_cast<Delegate*>(&delegate), "");
        for (const Message& message : messages) {
            // The message is addressed by the manager's receiver id, not by a pointer. "M" is not
            // added as a module here; it is the id that the delegate gets back.
            mvinternal::NativeMessageHandler::fireNativeCallback(manager->getReceiverId(), message.code, "M",
                                                                 message.arguments, 0, nullptr);
        }
        // Posting alone must not call the delegate; the answers come only with the run of the
        // queue below.
        EXPECT_TRUE(delegate.log.empty());
        mvutil::Framework::runMainThreadTasks();
        Manager::purgeSharedInstance();
        return delegate.log;
    }
};

// Ten messages give eight lines, in the order posted. Codes 4 and 99 reach none of the callbacks
// recorded here. Code 12 comes without its argument, so the name is empty and the line ends in a
// space.
TEST_F(NativeAnswersTest, CloudStorageAnswersWithoutSnapshots) {
    EXPECT_THAT(
        (deliver<mvutil::CloudStorageManager, mvutil::CloudStorageDelegate>(
            {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {5, {}}, {7, {"slot"}}, {10, {"slot"}}, {12, {}}, {4, {}}, {99, {}}})),
        ElementsAre("login M", "login failure M", "logout M", "closed M", "list failure M", "open failure M slot",
                    "save failure M slot", "delete failure M "));
}

// The argument of codes 5 and 11 is the cancelled flag. "1" sets it, while "0" and the unreadable
// "x" both leave it unset, and the failure is still reported.
TEST_F(NativeAnswersTest, MultiplayerFailuresWithoutMatches) {
    EXPECT_THAT((deliver<mvutil::MultiplayerManager, mvutil::MultiplayerDelegate>(
                    {{5, {"1"}}, {5, {"0"}}, {11, {"1"}}, {11, {"x"}}, {13, {"match-7"}}, {0, {"player"}}})),
                ElementsAre("start failure M cancelled", "start failure M", "resume failure M cancelled",
                            "resume failure M", "rematch failure M match-7", "login failure M"))
        << "a sign-in of a player without a record fails";
}

// For both services code 1 leaves no line, so only code 0 counts as an answer. The argument "0" is
// passed on as text, not judged as a number.
TEST_F(NativeAnswersTest, ExpansionFilesAndMoreGamesAnswerWithCodeZero) {
    EXPECT_THAT((deliver<mvutil::ExpansionFileManager, mvutil::ExpansionFileDelegate>({{0, {"0"}}, {1, {}}})),
                ElementsAre("available M 0"));
    EXPECT_THAT((deliver<mvutil::MoreGamesManager, mvutil::MoreGamesDelegate>({{0, {}}, {1, {}}})),
                ElementsAre("play"));
}

} // namespace
