/*
 * Implements the connector's requests with empty bodies, so callers can use a module without first
 * testing whether it has a working backend. Nothing is forwarded or remembered, and code that
 * waits for an answer gets none from here. The quest table of the base class is not overridden, so
 * getQuest and getQuests still work on whatever storeQuest has put there.
 */
#pragma once

#include "service/social/SocialGamingConnector.h"

#include <string>

namespace mvinternal {

// What serves a social gaming module whose backend is missing or failed: it takes every request and
// answers none.
class SocialGamingBackendDummy : public SocialGamingConnector {
public:
    // The backend type is fixed, and no platform class name is passed on, unlike in the native
    // connector.
    explicit SocialGamingBackendDummy(const std::string& moduleId)
        : SocialGamingConnector(moduleId, "dummy") {}

    void login() override {}
    void logout() override {}
    void requestImage(const std::string&, int32_t, const std::string&) override {}
    void sendScore(const std::string&, int64_t) override {}
    void requestScores(const std::string&, int32_t, int32_t, bool) override {}
    void showLeaderboard(const std::string&, int32_t, int32_t) override {}
    void unlockAchievement(const std::string&, bool) override {}
    void setAchievementProgress(const std::string&, int32_t, bool) override {}
    void showAchievements() override {}
    void requestAchievements() override {}
    void showRequests() override {}
    // Neither block is read or kept, so both stay entirely the caller's.
    void sendRequest(int32_t, const unsigned char*, int32_t, const unsigned char*, int64_t,
                     const std::string&) override {}
    void getRequests(bool) override {}
    void acceptRequest(const std::string&) override {}
    void dismissRequest(const std::string&) override {}
    void showQuests(const std::string&) override {}
    void showQuests() override {}
    void loadQuests() override {}
    void acceptQuest(const std::string&) override {}
    void claimQuest(const std::string&, const std::string&) override {}
    void sendQuestEvent(const std::string&, int32_t) override {}
};

} // namespace mvinternal
