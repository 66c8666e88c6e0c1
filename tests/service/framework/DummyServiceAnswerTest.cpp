// The expansion-file and more-games services on their dummy backends: the answers the launch waits for.
#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/expansion/ExpansionFileManager.h"
#include "service/moregames/MoreGamesManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One delegate for both services, writing each answer it gets.
class RecordingDelegate : public mvutil::ExpansionFileDelegate, public mvutil::MoreGamesDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>* log) : mLog(log) {}
    void onExpansionFileAvailable(const std::string& moduleId, const std::string& value) override {
        mLog->push_back("available " + moduleId + " " + value);
    }
    void onPlayButtonClicked(const std::string& /*moduleId*/) override { mLog->push_back("play"); }

private:
    std::vector<std::string>* mLog;
};

// What differs between the two services: the delegate type, the request and its answer's name.
struct ExpansionFiles {
    using Manager = mvutil::ExpansionFileManager;
    using Delegate = mvutil::ExpansionFileDelegate;
    static constexpr const char* kModule = "ApkExpansion";
    static constexpr const char* kAnswer = "available ApkExpansion 0";
    // The answer is a native message to the manager's receiver, which goes with the manager.
    static constexpr bool kAnswersAfterPurge = false;
    static void request(Manager* manager) { manager->checkForExpansionFiles(kModule); }
    // A module under the launch's name.
    static void declare(Manager* manager) { manager->addModule(kModule, "googleplay", mvinternal::kPlatformEvery); }
};

struct MoreGames {
    using Manager = mvutil::MoreGamesManager;
    using Delegate = mvutil::MoreGamesDelegate;
    static constexpr const char* kModule = "";
    static constexpr const char* kAnswer = "play";
    // The answer is a native message to the manager, which a purged one no longer receives.
    static constexpr bool kAnswersAfterPurge = false;
    static void request(Manager* manager) { manager->displayMoreGames(kModule); }
    // The game's only module, on the dummy whatever this build can make.
    static void declare(Manager* manager) { manager->addModule("MoreGames", "dummy", mvinternal::kPlatformEvery); }
};

template <class Service> class DummyServiceAnswerTest : public testing::Test {
protected:
    using Manager = typename Service::Manager;

    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        reset();
    }
    void TearDown() override {
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }

    static Manager* manager() { return Manager::sharedInstance(); }
    void registerDelegate(RecordingDelegate* delegate) {
        manager()->addDelegate(static_cast<typename Service::Delegate*>(delegate), "");
    }

    // They outlive the managers, which TearDown purges.
    std::vector<std::string> log;
    RecordingDelegate first{&log};
    RecordingDelegate second{&log};
    static void declareModule() { Service::declare(manager()); }

private:
    static void reset() {
        mvutil::Framework::runMainThreadTasks();
        Manager::purgeSharedInstance();
    }
};

using Services = testing::Types<ExpansionFiles, MoreGames>;
TYPED_TEST_SUITE(DummyServiceAnswerTest, Services);

TYPED_TEST(DummyServiceAnswerTest, TheDummyAnswersEveryDelegateAtTheNextRunOfTheQueueNeverInsideTheRequest) {
    this->registerDelegate(&this->first);
    this->registerDelegate(&this->second);
    this->registerDelegate(&this->first);
    this->declareModule();
    this->manager()->initModules();
    EXPECT_EQ(this->manager()->getModuleBackend(TypeParam::kModule), "dummy");

    TypeParam::request(this->manager());
    EXPECT_TRUE(this->log.empty());
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(this->log, (std::vector<std::string>{TypeParam::kAnswer, TypeParam::kAnswer}));
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(this->log.size(), 2u);
}

TYPED_TEST(DummyServiceAnswerTest, BeforeInitModulesARequestIsNeverAnswered) {
    this->registerDelegate(&this->first);
    this->declareModule();
    TypeParam::request(this->manager());
    mvutil::Framework::runMainThreadTasks();
    EXPECT_TRUE(this->log.empty());
}

TYPED_TEST(DummyServiceAnswerTest, AnAnswerForAManagerPurgedMeanwhileIsSafe) {
    this->registerDelegate(&this->first);
    this->declareModule();
    this->manager()->initModules();
    TypeParam::request(this->manager());
    TypeParam::Manager::purgeSharedInstance();

    mvutil::Framework::runMainThreadTasks();
    if (TypeParam::kAnswersAfterPurge) {
        EXPECT_EQ(this->log, std::vector<std::string>{TypeParam::kAnswer});
    } else {
        EXPECT_TRUE(this->log.empty());
    }
}

} // namespace
