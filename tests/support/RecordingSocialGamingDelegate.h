/*
 * Turns the stream of social gaming callbacks into plain lines of text that a test can compare
 * with an expected list. Each override formats its arguments and passes them to write(), which
 * appends one line to calls and then runs the optional afterEachCall hook. A test reads calls
 * directly, or uses take() to get the lines and start afresh for its next step. Only text is kept,
 * never the pointers handed in, so a line stays readable after its player, request or quest is
 * gone.
 */
#pragma once

// A social gaming delegate that writes every callback it gets as one line: the callback's name, the
// module and what it was given (players, requests and quests by identifier, "null" for none).

#include "service/social/SocialGamingDelegate.h"
#include "service/social/SocialGamingPlayer.h"
#include "service/social/SocialGamingQuest.h"
#include "service/social/SocialGamingRequest.h"

#include <functional>
#include <string>
#include <vector>

namespace kmtest {

// Players and requests may be null and are then written as "null". Quests, score entries and
// achievement entries are dereferenced directly, so whoever dispatches them must pass real
// objects.
class RecordingSocialGamingDelegate : public mvutil::SocialGamingDelegate {
public:
    void onLogin(const std::string& m, mvutil::SocialGamingPlayer* player) override {
        // With module "m1" and no player this gives "onLogin m1 null".
        write("onLogin", m, player ? player->getPlayerId() : "null");
    }
    void onLoginFailed(const std::string& m) override { write("onLoginFailed", m); }
    void onLogout(const std::string& m) override { write("onLogout", m); }
    void onScoreSubmitted(const std::string& m, const std::string& board, int64_t score) override {
        // The score follows the board in decimal: board "b" with 50 gives "onScoreSubmitted m1 b
        // 50".
        write("onScoreSubmitted", m, board + " " + std::to_string(score));
    }
    void onFailedToSubmitScore(const std::string& m, const std::string& board, int64_t score) override {
        write("onFailedToSubmitScore", m, board + " " + std::to_string(score));
    }
    void onScoresReceived(const std::string& m, const std::string& board,
                          const std::vector<mvutil::SocialGamingScoreEntry*>& scores) override {
        // Starting from the board lets each entry put a space in front of itself. Board "b" with
        // 30 by player p1 and 20 without a player becomes "b 30/p1 20/null"; with no scores only
        // the board remains.
        std::string text = board;
        for (const mvutil::SocialGamingScoreEntry* entry : scores) {
            text += " " + std::to_string(entry->score) + "/" +
                    (entry->player ? entry->player->getPlayerId() : "null");
        }
        write("onScoresReceived", m, text);
    }
    void onFailedToReceiveScores(const std::string& m, const std::string& board) override {
        write("onFailedToReceiveScores", m, board);
    }
    void
    onAchievementsReceived(const std::string& m,
                           const std::vector<mvutil::SocialGamingAchievementEntry*>& achievements) override {
        std::string text;
        for (const mvutil::SocialGamingAchievementEntry* entry : achievements) {
            // Nothing precedes the first entry here, so the space is added only once text has
            // content. Achievement a1 at 3 of 10, still locked, is written as "a1/3/10/0".
            text += (text.empty() ? "" : " ") + entry->achievementId + "/" +
                    std::to_string(entry->currentProgress) + "/" + std::to_string(entry->totalProgress) +
                    "/" + (entry->unlocked ? "1" : "0");
        }
        write("onAchievementsReceived", m, text);
    }
    void onFailedToReceiveAchievements(const std::string& m) override {
        write("onFailedToReceiveAchievements", m);
    }
    void onAchievementUnlocked(const std::string& m, const std::string& id) override {
        write("onAchievementUnlocked", m, id);
    }
    void onAchievementSubmitted(const std::string& m, const std::string& id) override {
        write("onAchievementSubmitted", m, id);
    }
    void onFailedToSubmitAchievement(const std::string& m, const std::string& id) override {
        write("onFailedToSubmitAchievement", m, id);
    }
    void onSocialGamingUIClosed(const std::string& m) override { write("onSocialGamingUIClosed", m); }
    void onRequestSent(const std::string& m) override { write("onRequestSent", m); }
    void onFailedToSendRequest(const std::string& m, bool flag) override {
        write("onFailedToSendRequest", m, flag ? "1" : "0");
    }
    void onRequestAccepted(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onRequestAccepted", m, idOf(r));
    }
    void onFailedToAcceptRequest(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onFailedToAcceptRequest", m, idOf(r));
    }
    void onRequestDismissed(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onRequestDismissed", m, idOf(r));
    }
    void onFailedToDismissRequest(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onFailedToDismissRequest", m, idOf(r));
    }
    void onReceivedRequests(const std::string& m, bool flag,
                            const std::vector<mvutil::SocialGamingRequest*>& requests) override {
        // The flag comes first and idsOf() brings its own leading spaces, so true with r1 and r2
        // gives "1 r1 r2", and an empty list leaves just the flag.
        write("onReceivedRequests", m, std::string(flag ? "1" : "0") + idsOf(requests));
    }
    void onFailedToReceiveRequests(const std::string& m, bool flag) override {
        write("onFailedToReceiveRequests", m, flag ? "1" : "0");
    }
    void onRequestReceived(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onRequestReceived", m, idOf(r));
    }
    void onRequestRemoved(const std::string& m, mvutil::SocialGamingRequest* r) override {
        write("onRequestRemoved", m, idOf(r));
    }
    void onRequestsSelected(const std::string& m,
                            const std::vector<mvutil::SocialGamingRequest*>& requests) override {
        // write() puts a space before the detail, so the one idsOf() starts with is cut off. For
        // an empty list idsOf() returns an empty string, on which substr(1) would throw, hence the
        // start at 0.
        write("onRequestsSelected", m, idsOf(requests).substr(requests.empty() ? 0 : 1));
    }
    void onQuestsLoaded(const std::string& m,
                        const std::vector<mvutil::SocialGamingQuest*>& quests) override {
        std::string text;
        for (const mvutil::SocialGamingQuest* quest : quests) {
            // An empty quest list leaves text empty, and the line then ends after the module.
            text += (text.empty() ? "" : " ") + quest->getIdentifier();
        }
        write("onQuestsLoaded", m, text);
    }
    void onFailedToLoadQuests(const std::string& m) override { write("onFailedToLoadQuests", m); }
    void onQuestAccepted(const std::string& m, mvutil::SocialGamingQuest* q) override {
        write("onQuestAccepted", m, q->getIdentifier());
    }
    void onFailedToAcceptQuest(const std::string& m, const std::string& id) override {
        // A failure arrives with the identifier itself rather than a quest object, so it is
        // written as given.
        write("onFailedToAcceptQuest", m, id);
    }
    void onQuestCompleted(const std::string& m, mvutil::SocialGamingQuest* q) override {
        write("onQuestCompleted", m, q->getIdentifier());
    }
    void onQuestClaimed(const std::string& m, mvutil::SocialGamingQuest* q) override {
        write("onQuestClaimed", m, q->getIdentifier());
    }
    void onFailedToClaimQuest(const std::string& m, const std::string& id) override {
        write("onFailedToClaimQuest", m, id);
    }

    // Hands over the lines gathered so far and leaves calls empty, so the next take() returns only
    // what arrived in between; a second call straight after gives an empty list.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    // In order of arrival. It can be read in place when the lines should stay for a later check.
    std::vector<std::string> calls;
    // Run after each callback is written: lets a test (or the fuzz harness) act inside a dispatch.
    std::function<void()> afterEachCall;

private:
    // Joins name, module and detail with single spaces; an empty detail adds no trailing space, so
    // "onLogout m1" matches exactly. The line is stored before the hook runs, so the hook finds
    // the current callback already in calls and may even take() it. If the hook causes further
    // callbacks, write() is entered again and their lines follow this one; such a hook has to stop
    // by itself.
    void write(const char* name, const std::string& moduleId, const std::string& detail = std::string()) {
        calls.push_back(std::string(name) + " " + moduleId + (detail.empty() ? "" : " " + detail));
        // Calling an empty std::function throws, so a recorder without a hook skips this.
        if (afterEachCall) {
            afterEachCall();
        }
    }
    static std::string idOf(mvutil::SocialGamingRequest* request) {
        return request ? request->getRequestId() : "null";
    }
    // Puts a space before every identifier, the first included, so the result can be appended
    // straight to other text: r1 and a null request give " r1 null".
    static std::string idsOf(const std::vector<mvutil::SocialGamingRequest*>& requests) {
        std::string text;
        for (mvutil::SocialGamingRequest* request : requests) {
            text += " " + idOf(request);
        }
        return text;
    }
};

} // namespace kmtest
