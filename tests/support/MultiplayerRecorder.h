#pragma once

// The multiplayer service on a recording backend of this platform: the module "MultiplayerPlugin" is
// served by the class "MultiplayerBackendRecording" through the real platform class and native messages.
// Every request the backend gets is written down as its name and arguments; what it answers at once
// (participant status, rematch, pending match) is set by the test; its answers are posted through the
// platform class and reach the manager at the next run of the main-thread queue. No test framework needed.

#include "service/core/Framework.h"
#include "service/framework/AbstractManager.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/MultiplayerBackend.h"
#include "service/platform/MultiplayerManagerPlatform.h"
#include "service/platform/MultiplayerParticipantResult.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

class MultiplayerRecorder {
public:
    static constexpr const char* kClassName = "MultiplayerBackendRecording";
    static constexpr const char* kBackendType = "recording";
    static constexpr const char* kModuleId = "MultiplayerPlugin";

    // What the backend was asked and answers at once; cleared by clear().
    struct State {
        std::vector<std::string> log;
        std::vector<unsigned char> lastSentData;
        std::map<std::pair<std::string, std::string>, int> statuses;
        std::string pendingMatch;
        bool rematch = false;
    };
    static State& state() {
        static State recorded;
        return recorded;
    }

    class Backend : public mvinternal::MultiplayerBackend {
    public:
        // A new manager's backend starts with nothing recorded.
        Backend(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
            : MultiplayerBackend(kClassName, moduleId, data, "recording") {
            state() = State();
        }

        void login() override { write("login"); }
        void logout() override { write("logout"); }
        void checkGames() override { write("checkGames"); }
        void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                                int32_t gameNumber) override {
            write("startTurnBasedGame " + std::to_string(flag ? 1 : 0) + " " + std::to_string(minimumPlayers) +
                  " " + std::to_string(maximumPlayers) + " " + std::to_string(variant) + " " +
                  std::to_string(gameNumber));
        }
        void requestResumableMatches() override { write("requestResumableMatches"); }
        void sendTurnData(const std::string& matchId, const std::string& participantId,
                          const mvinternal::PlatformData& data) override {
            keep(data);
            write("sendTurnData " + matchId + " " + participantId + " " + std::to_string(data ? data->size() : 0));
        }
        void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag) override {
            write("requestAvatar " + playerId + " " + avatarReference + (flag ? " 1" : " 0"));
        }
        bool canRematch(const std::string& matchId) override {
            (void)matchId;
            return state().rematch;
        }
        void requestRematch(const std::string& matchId) override { write("requestRematch " + matchId); }
        void leaveTurnBasedGame(const std::string& matchId) override { write("leaveTurnBasedGame " + matchId); }
        void cancelTurnBasedGame(const std::string& matchId) override { write("cancelTurnBasedGame " + matchId); }
        void finishTurnBasedGame(
            const std::string& matchId, const mvinternal::PlatformData& data,
            const std::vector<std::shared_ptr<mvinternal::MultiplayerParticipantResult>>& results) override {
            keep(data);
            std::string entry = "finishTurnBasedGame " + matchId + " " + std::to_string(data ? data->size() : 0);
            for (const auto& result : results) {
                entry += " " + result->participantId() + ":" + std::to_string(result->result());
            }
            write(entry);
        }
        int getParticipantStatus(const std::string& matchId, const std::string& participantId) override {
            const auto found = state().statuses.find({matchId, participantId});
            return found == state().statuses.end() ? 7 : found->second;
        }
        std::string getPendingMatch() override { return state().pendingMatch; }

    private:
        static void write(const std::string& entry) { state().log.push_back(entry); }
        static void keep(const mvinternal::PlatformData& data) {
            state().lastSentData = data ? *data : std::vector<unsigned char>();
        }
    };

    // Makes the service run on the recorder, initialised; a manager initialised on another backend is let go
    // first, so call it before anything registers as a delegate.
    static mvutil::MultiplayerManager* start() {
        static const bool registered = [] {
            mvinternal::PlatformClasses::registerClass(
                kClassName, [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                    return std::make_shared<Backend>(moduleId, data);
                });
            mvutil::MultiplayerManager::addModuleType(
                kBackendType, [](const std::string& moduleId, const std::string& type) {
                    return new mvinternal::MultiplayerConnectorNative(moduleId, type, kClassName);
                });
            return true;
        }();
        (void)registered;
        mvutil::MultiplayerManager* manager = mvutil::MultiplayerManager::sharedInstance();
        if (manager->isInitialized() && manager->getModuleBackend("") != kBackendType) {
            mvutil::MultiplayerManager::purgeSharedInstance();
            manager = mvutil::MultiplayerManager::sharedInstance();
        }
        if (!manager->isInitialized()) {
            manager->addModule(kModuleId, kBackendType, mvinternal::kPlatformEvery);
            manager->initModules();
        }
        return manager;
    }

    // The requests that reached the backend, oldest first; those still waiting on the platform's queue are
    // run first.
    static std::vector<std::string> requests() {
        mvinternal::PlatformMainQueue::drain();
        return state().log;
    }
    static const std::vector<unsigned char>& lastSentData() {
        mvinternal::PlatformMainQueue::drain();
        return state().lastSentData;
    }
    static void clear() {
        mvinternal::PlatformMainQueue::drain();
        state() = State();
    }
    // Runs the main-thread queue once: the answers posted so far reach the manager.
    static void deliver() { mvutil::Framework::runMainThreadTasks(); }

    // The backend's report of a participant (code 25), delivered; the manager's record for the pair.
    static mvutil::MultiplayerParticipant* addParticipant(const std::string& matchId, const std::string& participantId,
                                                          const std::string& playerId, const std::string& name,
                                                          const std::string& avatarReference = "") {
        start();
        mvinternal::MultiplayerManagerPlatform::createMultiplayerParticipant(kModuleId, matchId, playerId,
                                                                             participantId, name, avatarReference);
        deliver();
        return mvutil::MultiplayerManager::sharedInstance()->getParticipant(matchId, participantId);
    }
    // The backend's report of a match (code 24), delivered; the manager's record of it.
    static mvutil::TurnbasedMatch* postMatch(const std::string& matchId, const std::vector<std::string>& participantIds,
                                             int currentIndex, int status,
                                             const std::vector<unsigned char>& data = {}, bool rematch = false) {
        start();
        mvinternal::MultiplayerManagerPlatform::createTurnbasedMatch(
            kModuleId, matchId, participantIds, currentIndex, status,
            std::make_shared<const std::vector<unsigned char>>(data), rematch);
        deliver();
        return mvutil::MultiplayerManager::sharedInstance()->getMatch(matchId);
    }
    // What the backend reports of a participant from now on.
    static void setParticipantStatus(const std::string& matchId, const std::string& participantId, int status) {
        state().statuses[{matchId, participantId}] = status;
    }
    // A successful sign-in of the player (code 0), delivered.
    static mvutil::MultiplayerParticipant* signIn(const std::string& playerId) {
        start();
        mvinternal::MultiplayerManagerPlatform::fireOnLoginSuccess(kModuleId, playerId);
        deliver();
        return mvutil::MultiplayerManager::sharedInstance()->getLocalPlayer();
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
};


// The match id every online test battle plays under.
constexpr const char* kOnlineMatchId = "m1";

} // namespace kmtest
