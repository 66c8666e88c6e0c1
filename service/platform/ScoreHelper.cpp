/*
 * Translates the game's leaderboard identifiers into the store's and turns score reports, score
 * lists and the leaderboard view into calls on the game service, whose outcomes are fired through
 * SocialGamingManagerPlatform. The table is filled in the constructor and only read afterwards.
 * Sending and requesting fire their failure at once when nobody is signed in. The callbacks
 * capture copies of what they need and not this helper, so they do not depend on its lifetime.
 */
#include "service/platform/ScoreHelper.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/LocalGameService.h"
#include "service/platform/SocialGamingBackendGameService.h"
#include "service/platform/SocialGamingManagerPlatform.h"
#include "service/platform/SocialGamingScore.h"

#include <memory>
#include <vector>

namespace mvinternal {

namespace {

using Platform = SocialGamingManagerPlatform;

} // namespace

ScoreHelper::ScoreHelper(SocialGamingBackendGameService& backend, const PlatformBackendData& data,
                         bool enableDebugLogs)
    : mBackend(backend), mEnableDebugLogs(enableDebugLogs) {
    std::string text = "SocialGamingBackendGameCenter(" + mBackend.moduleIdentifier() + "): Leaderboard Data:";
    // The indexes must follow each other without a gap: with entries 0 and 2 but no 1, the loop
    // ends at 1 and entry 2 is not read.
    for (int index = 0;; ++index) {
        const std::string prefix = "gamecenter.leaderboard." + std::to_string(index);
        auto gameId = data.find(prefix + ".gameId");
        if (gameId == data.end()) {
            break;
        }
        auto storeId = data.find(prefix + ".storeId");
        // An entry without a store identifier uses the game's identifier on both sides.
        const std::string& store = storeId == data.end() ? gameId->second : storeId->second;
        // When two entries share a game identifier, the later one wins.
        mLeaderboardMappings[gameId->second] = store;
        text += "\n    Local Identifier: " + gameId->second + "\n    Remote Identifier: " + store;
    }
    if (mEnableDebugLogs) {
        SocialGamingBackendGameService::writeText(FrameworkWrapper::kLogDebug, text);
    }
}

void ScoreHelper::log(int level, const std::string& text) const {
    SocialGamingBackendGameService::writeLog(mEnableDebugLogs, level,
                                             "SocialGamingBackendGameCenter(" + mBackend.moduleIdentifier() + "): " + text);
}

std::string ScoreHelper::getLeaderboardFromLocalId(const std::string& leaderboardId) const {
    auto found = mLeaderboardMappings.find(leaderboardId);
    return found == mLeaderboardMappings.end() ? std::string() : found->second;
}

void ScoreHelper::sendScore(const std::string& leaderboardId, int64_t score) {
    log(FrameworkWrapper::kLogDebug, "sendScore()\n");
    const std::string moduleId = mBackend.moduleIdentifier();
    if (!mBackend.isAuthenticated()) {
        // This fires before sendScore returns, unlike a failure the service reports through the
        // callback.
        Platform::fireOnFailedToSubmitScore(moduleId, leaderboardId, score);
        return;
    }
    // A local copy, since capturing the member would capture this helper.
    const bool debugLogs = mEnableDebugLogs;
    // A leaderboard missing from the table goes to the service as an empty identifier, while the
    // game is always answered under the identifier it passed in.
    mBackend.service().reportScore(getLeaderboardFromLocalId(leaderboardId), score,
                                   [moduleId, leaderboardId, score, debugLogs](const std::string& error) {
                                       // An empty error text means success.
                                       if (error.empty()) {
                                           Platform::fireOnScoreSubmitted(moduleId, leaderboardId, score);
                                           return;
                                       }
                                       SocialGamingBackendGameService::writeLog(
                                           debugLogs, FrameworkWrapper::kLogError,
                                           "SocialGamingBackendGameCenter(" + moduleId +
                                               "): sendScore()\n    Error sending score: " + error + "\n");
                                       Platform::fireOnFailedToSubmitScore(moduleId, leaderboardId, score);
                                   });
}

void ScoreHelper::requestScores(const std::string& leaderboardId, uint64_t playerScope, uint64_t timeSpan,
                                bool includeOwnScore) {
    log(FrameworkWrapper::kLogDebug, "requestScores()\n");
    const std::string moduleId = mBackend.moduleIdentifier();
    if (!mBackend.isAuthenticated()) {
        Platform::fireOnFailedToReceiveScores(moduleId, leaderboardId);
        return;
    }
    LocalGameService::ScoreQuery query;
    query.board = getLeaderboardFromLocalId(leaderboardId);
    // Scope 2 becomes the service's scope 1 with ownOnly set; 0 and 1 pass through. A scope above
    // 2 leaves both fields at the query's defaults.
    if (playerScope <= 2) {
        query.playerScope = playerScope == 0 ? 0 : 1;
        query.ownOnly = playerScope == 2;
    }
    // 0 and 1 pass through and 2 to 4 become 2, so a span of 3 asks for 2; 5 leaves the default.
    if (timeSpan <= 4) {
        query.timeScope = timeSpan < 2 ? static_cast<int>(timeSpan) : 2;
    }
    // The callback shares ownership, because it needs the service again to load the players'
    // names.
    std::shared_ptr<LocalGameService> service = mBackend.sharedService();
    // Read now, so the answer is filled in for the player who asked, even if another has signed in
    // by then.
    const std::string localId = service->playerId();
    const std::string localName = service->alias();
    const bool debugLogs = mEnableDebugLogs;
    service->loadScores(query, [service, moduleId, leaderboardId, playerScope, includeOwnScore, localId, localName,
                               debugLogs](const std::vector<LocalGameService::Score>& loaded, bool hasOwn,
                                          const LocalGameService::Score& own, const std::string& error) {
        if (!error.empty()) {
            SocialGamingBackendGameService::writeLog(debugLogs, FrameworkWrapper::kLogError,
                                                     "SocialGamingBackendGameCenter(" + moduleId +
                                                         "): requestScores()\n    Error loading scores: " + error +
                                                         "\n");
            Platform::fireOnFailedToReceiveScores(moduleId, leaderboardId);
            return;
        }
        // Shared with the loadPlayers callback, which may run after this one has returned.
        auto entries = std::make_shared<std::vector<std::shared_ptr<SocialGamingScore>>>();
        std::vector<std::string> identifiers;
        bool ownFound = false;
        // For scope 2 the loaded list is passed over; the own score can then come only from the
        // block after the loop, and only with includeOwnScore.
        if (playerScope != 2) {
            for (const LocalGameService::Score& score : loaded) {
                // The own entry is recognised by the player identifier, not by its value, so an
                // equal score of another player stays.
                const bool isOwn = hasOwn && score.playerId == own.playerId;
                if (includeOwnScore || !isOwn) {
                    // The identifier stands in for the name until loadPlayers delivers one.
                    entries->push_back(SocialGamingScore::createWithPlayerIdentifier(score.playerId, score.playerId,
                                                                                     score.value));
                    identifiers.push_back(score.playerId);
                    ownFound = ownFound || isOwn;
                }
            }
        }
        // The own score was not among the loaded ones, so it is added at the end whatever its
        // value. With A and B loaded and an own score of 120 it becomes the third entry; without
        // an own score it is added with 0.
        if (!ownFound && includeOwnScore) {
            Platform::fireOnCreatePlayer(moduleId, localId, localName, "GC");
            entries->push_back(
                SocialGamingScore::createWithPlayerIdentifier(localId, localName, hasOwn ? own.value : 0));
        }
        // Asks for the name of the entry added above as well. Where no entry was added, the answer
        // matches nothing and has no effect.
        if (!ownFound && hasOwn) {
            identifiers.push_back(own.playerId);
        }
        service->loadPlayers(identifiers, [entries, moduleId, leaderboardId](
                                             const std::vector<std::pair<std::string, std::string>>& players) {
            // An entry without a matching player keeps the name it was created with. Each player
            // is fired before the scores, so the game knows them all when the list arrives.
            for (const auto& entry : *entries) {
                for (const auto& player : players) {
                    if (player.first == entry->playerIdentifier()) {
                        entry->setPlayerName(player.second);
                        break;
                    }
                }
                Platform::fireOnCreatePlayer(moduleId, entry->playerIdentifier(), entry->playerName(), "GC");
            }
            Platform::fireOnScoresReceived(moduleId, leaderboardId, *entries);
        });
    });
}

// The player scope is not used.
void ScoreHelper::showLeaderboard(const std::string& leaderboardId, uint64_t, uint64_t timeSpan) {
    const std::string moduleId = mBackend.moduleIdentifier();
    LocalGameService::View view;
    view.achievements = false;
    // Without an identifier the view keeps its default board and time scope. With one, spans from
    // 2 upwards become 2, also those above 4, which requestScores leaves to the default.
    if (!leaderboardId.empty()) {
        view.board = getLeaderboardFromLocalId(leaderboardId);
        view.timeScope = timeSpan < 2 ? static_cast<int>(timeSpan) : 2;
    }
    // presentView is asked only when signed in. If it returns false, the close is fired here, so a
    // game waiting for the view to close can go on.
    if (!mBackend.isAuthenticated() ||
        !mBackend.service().presentView(view, [moduleId]() { Platform::fireOnSocialGamingUIClosed(moduleId); })) {
        Platform::fireOnSocialGamingUIClosed(moduleId);
    }
}

} // namespace mvinternal
