#pragma once

// The game-service backend on a local game service in a fresh writable folder, with its answers to the
// social gaming manager written down as lines "<code> <argument> ..." (" [<n> bytes]" with a data block).
// The manager is let go on both ends, so that other tests start it on their own backend.

#include "service/bridge/NativeMessageHandler.h"
#include "service/bridge/NativeMessageReceiverInterface.h"
#include "service/platform/AchievementHelper.h"
#include "service/platform/LocalGameService.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/ScoreHelper.h"
#include "service/platform/SocialGamingBackendGameService.h"
#include "service/social/SocialGamingManager.h"
#include "support/ServiceTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace kmtest {

class GameServiceFixture : public ServiceLibraryTest {
protected:
    struct Answers : public mvinternal::NativeMessageReceiverInterface {
        bool onNativeMessage(int32_t code, const std::string&, const std::vector<std::string>& arguments,
                             uint64_t dataLength, unsigned char* data) override {
            std::string line = std::to_string(code);
            for (const std::string& argument : arguments) {
                line += " " + argument;
            }
            if (data) {
                line += " [" + std::to_string(dataLength) + " bytes]";
                lastData.assign(data, data + dataLength);
            }
            lines.push_back(line);
            return false;
        }
        std::vector<std::string> lines;
        std::vector<unsigned char> lastData;
    };

    void SetUp() override {
        ServiceLibraryTest::SetUp();
        mvutil::SocialGamingManager::purgeSharedInstance();
        receiverId = mvinternal::NativeMessageHandler::registerReceiver(&answers);
        mvinternal::PlatformServiceClass::named("SocialGamingManager").configure(receiverId);
        service = std::make_shared<mvinternal::LocalGameService>(folders.writablePath("game-service"), "Ada");
        mvinternal::SocialGamingBackendGameService::setLogSink(
            [this](int level, const std::string& text) { logText += std::to_string(level) + ":" + text + "\n"; });
    }
    void TearDown() override {
        backend.reset();
        settle();
        mvinternal::SocialGamingBackendGameService::setLogSink(nullptr);
        mvinternal::NativeMessageHandler::unregisterReceiver(receiverId);
        mvinternal::PlatformServiceClass::named("SocialGamingManager").configure(0);
        mvutil::SocialGamingManager::purgeSharedInstance();
        service.reset();
        ServiceLibraryTest::TearDown();
    }

    // The module's items, the table of the game's generated configuration by default.
    static mvinternal::PlatformBackendData tableData() {
        return {{"gamecenter.debug.logs", "false"},
                {"gamecenter.achievement.0.gameId", "rank"},
                {"gamecenter.achievement.0.type", "default"},
                {"gamecenter.achievement.1.gameId", "capDepot"},
                {"gamecenter.achievement.1.storeId", "store.capDepot"},
                {"gamecenter.achievement.1.type", "incremental"},
                {"gamecenter.achievement.1.steps", "30"},
                {"gamecenter.achievement.2.gameId", "shipOcopter"},
                {"gamecenter.achievement.2.type", "default"},
                {"gamecenter.leaderboard.0.gameId", "lb.xp"},
                {"gamecenter.leaderboard.0.storeId", "store.xp"}};
    }

    // A backend set up and signed in, its answers so far taken.
    mvinternal::SocialGamingBackendGameService& signedIn(const mvinternal::PlatformBackendData& data = tableData()) {
        backend = std::make_shared<mvinternal::SocialGamingBackendGameService>("SocialGamingPlugin", data, service);
        backend->setup();
        settle();
        answers.lines.clear();
        return *backend;
    }

    // Runs the platform's queue and the native messages until nothing more comes.
    void settle() {
        for (int pass = 0; pass < 4; ++pass) {
            mvutil::Framework::runMainThreadTasks();
        }
    }
    std::vector<std::string> take() {
        settle();
        std::vector<std::string> taken;
        taken.swap(answers.lines);
        return taken;
    }

    // The backend's log entries, each "<level>:<text>".
    std::string logText;
    Answers answers;
    int32_t receiverId = 0;
    std::shared_ptr<mvinternal::LocalGameService> service;
    std::shared_ptr<mvinternal::SocialGamingBackendGameService> backend;
};

} // namespace kmtest
