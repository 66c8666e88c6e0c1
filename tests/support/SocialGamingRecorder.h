#pragma once

// The social gaming service on a recording backend of this platform: the module "SocialGamingPlugin" is
// served by the class "SocialGamingBackendRecording" through the real platform class and native messages.
// Every request the backend gets is written down as its name and arguments; answers are posted through
// the platform class's fire operations and reach the delegates at the next run of the main-thread queue.

#include "service/core/Framework.h"
#include "service/framework/AbstractManager.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/SocialGamingBackend.h"
#include "service/platform/SocialGamingManagerPlatform.h"
#include "service/social/SocialGamingConnectorNative.h"
#include "service/social/SocialGamingManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kmtest {

class SocialGamingRecorder {
public:
    static constexpr const char* kClassName = "SocialGamingBackendRecording";
    static constexpr const char* kBackendType = "recording";
    static constexpr const char* kModuleId = "SocialGamingPlugin";

    // The requests since the last clear, in order, as "name argument ...".
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }

    class Backend : public mvinternal::SocialGamingBackend {
    public:
        Backend(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
            : SocialGamingBackend(kClassName, moduleId, data, "recording") {}

        void login() override { write("login"); }
        void logout() override { write("logout"); }
        void requestImage(const std::string& identifier, uint64_t imageType,
                          const std::string& location) override {
            write("requestImage " + identifier + " " + std::to_string(imageType) + " " + location);
        }
        void sendScore(const std::string& leaderboardId, int64_t score) override {
            write("sendScore " + leaderboardId + " " + std::to_string(score));
        }
        void requestScores(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeScope,
                           bool flag) override {
            write("requestScores " + leaderboardId + " " + std::to_string(playerScope) + " " +
                  std::to_string(timeScope) + " " + (flag ? "1" : "0"));
        }
        void showLeaderboard(const std::string& leaderboardId, uint64_t playerScope,
                             uint64_t timeScope) override {
            write("showLeaderboard " + leaderboardId + " " + std::to_string(playerScope) + " " +
                  std::to_string(timeScope));
        }
        void requestAchievements() override { write("requestAchievements"); }
        void unlockAchievement(const std::string& achievementId, bool forceSend) override {
            write("unlockAchievement " + achievementId + (forceSend ? " 1" : " 0"));
        }
        void setAchievementProgress(const std::string& achievementId, int32_t progress,
                                    bool forceSend) override {
            write("setAchievementProgress " + achievementId + " " + std::to_string(progress) +
                  (forceSend ? " 1" : " 0"));
        }
        void showAchievements() override { write("showAchievements"); }
        void acceptRequest(const std::string& requestId) override { write("acceptRequest " + requestId); }
        void dismissRequest(const std::string& requestId) override { write("dismissRequest " + requestId); }
        void sendRequest(int32_t requestType, const mvinternal::PlatformData& payload,
                         const mvinternal::PlatformData& image, const std::string& message) override {
            write("sendRequest " + std::to_string(requestType) + " " + sizeOf(payload) + " " + sizeOf(image) +
                  " " + message);
        }
        void getRequests(bool flag) override { write(std::string("getRequests ") + (flag ? "1" : "0")); }
        void showRequests() override { write("showRequests"); }
        void showQuests(const std::string& questId) override { write("showQuests " + questId); }
        void loadQuests() override { write("loadQuests"); }
        void acceptQuest(const std::string& questId) override { write("acceptQuest " + questId); }
        // The milestone is left out: the game's quest tests name quests only.
        void claimQuest(const std::string& questId, const std::string& milestoneId) override {
            (void)milestoneId;
            write("claimQuest " + questId);
        }
        void sendQuestEvent(const std::string& eventId, int32_t amount) override {
            write("sendQuestEvent " + eventId + " " + std::to_string(amount));
        }

    private:
        static void write(const std::string& entry) { log().push_back(entry); }
        static std::string sizeOf(const mvinternal::PlatformData& data) {
            return data ? std::to_string(data->size()) : std::string("none");
        }
    };

    // Makes the service run on the recorder, initialised; a manager initialised on another backend is let go
    // first, so call it before anything registers as a delegate.
    static mvutil::SocialGamingManager* start() {
        static const bool registered = [] {
            mvinternal::PlatformClasses::registerClass(
                kClassName, [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                    return std::make_shared<Backend>(moduleId, data);
                });
            mvutil::SocialGamingManager::addModuleType(
                kBackendType, [](const std::string& moduleId, const std::string& type) {
                    return new mvinternal::SocialGamingConnectorNative(moduleId, type, kClassName);
                });
            return true;
        }();
        (void)registered;
        mvutil::Framework::startOnce();
        mvutil::SocialGamingManager* manager = mvutil::SocialGamingManager::sharedInstance();
        if (manager->isInitialized() && manager->getModuleBackend("") != kBackendType) {
            mvutil::SocialGamingManager::purgeSharedInstance();
            manager = mvutil::SocialGamingManager::sharedInstance();
        }
        if (!manager->isInitialized()) {
            manager->addModule(kModuleId, kBackendType, mvinternal::kPlatformEvery);
            manager->initModules();
        }
        return manager;
    }

    // The requests that reached the backend; those still waiting on the platform's queue are run first.
    static std::vector<std::string> requests() {
        mvinternal::PlatformMainQueue::drain();
        return log();
    }
    static void clear() {
        mvinternal::PlatformMainQueue::drain();
        log().clear();
        ++clears();
    }
    // How many times the log was cleared, so that a reader holding a place in it knows the place is gone.
    static size_t& clears() {
        static size_t count = 0;
        return count;
    }
    // The requests of that name, with their arguments after the name.
    static std::vector<std::string> requestsNamed(const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& entry : requests()) {
            if (entry == name) {
                found.emplace_back();
            } else if (entry.compare(0, name.size() + 1, name + " ") == 0) {
                found.push_back(entry.substr(name.size() + 1));
            }
        }
        return found;
    }
    static int loginCount() { return static_cast<int>(requestsNamed("login").size()); }
    // The platform's screens asked for.
    static std::vector<std::string> screenRequests() {
        std::vector<std::string> screens;
        for (const std::string& entry : requests()) {
            for (const char* screen : {"showAchievements", "showLeaderboard", "showQuests", "showRequests"}) {
                if (entry.compare(0, std::string(screen).size(), screen) == 0) {
                    screens.push_back(entry);
                }
            }
        }
        return screens;
    }
    // "loadQuests", "acceptQuest <id>", "claimQuest <id>", in order.
    static std::vector<std::string> questRequests() {
        std::vector<std::string> quests;
        for (const std::string& entry : requests()) {
            for (const char* request : {"loadQuests", "acceptQuest", "claimQuest"}) {
                const std::string name = request;
                if (entry == name || entry.compare(0, name.size() + 1, name + " ") == 0) {
                    quests.push_back(entry);
                }
            }
        }
        return quests;
    }
    // "<event> <amount>", in order.
    static std::vector<std::string> sentQuestEvents() { return requestsNamed("sendQuestEvent"); }

    // Runs the main-thread queue once: the answers posted so far reach the manager.
    static void deliver() { mvutil::Framework::runMainThreadTasks(); }

    // The platform's sign-in answers (codes 3 and 0), delivered.
    static mvutil::SocialGamingPlayer* signIn(const std::string& playerId, const std::string& name) {
        mvinternal::SocialGamingManagerPlatform::fireOnCreatePlayer(kModuleId, playerId, name, "GC");
        mvinternal::SocialGamingManagerPlatform::fireOnLogin(kModuleId, playerId);
        deliver();
        return mvutil::SocialGamingManager::sharedInstance()->getLocalPlayer();
    }
    static void signOut() {
        mvinternal::SocialGamingManagerPlatform::fireOnLogout(kModuleId);
        deliver();
    }

    // A quest report (code 32), delivered; the module's record of it (null when the service dropped it).
    static mvutil::SocialGamingQuest* postQuest(const std::string& questId, const std::string& name,
                                                const std::string& description, int32_t state,
                                                const std::string& reward = "",
                                                const std::string& iconLocation = "") {
        mvinternal::PlatformData rewardData;
        if (!reward.empty()) {
            rewardData = std::make_shared<const std::vector<unsigned char>>(reward.begin(), reward.end());
        }
        mvinternal::SocialGamingManagerPlatform::fireOnQuestReceived(
            kModuleId, questId, name, description, "milestone-" + questId, 0, 0, iconLocation, "", 0, 0,
            state, rewardData);
        deliver();
        return questOf(questId);
    }
    static mvutil::SocialGamingQuest* questOf(const std::string& questId) {
        mvinternal::SocialGamingConnector* connector =
            mvutil::SocialGamingManager::sharedInstance()->getModule("", false);
        return connector ? connector->getQuest(questId) : nullptr;
    }
};

} // namespace kmtest
