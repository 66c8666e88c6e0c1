#pragma once

// A multiplayer backend of this platform that plays matches through a match store: the players of one
// store find each other by the kind of match they start. Requests and the store's poll run on the
// backend's own thread, in order; answers go to the manager through the platform class. Another
// process's records are checked before they are taken: one that lies (a version back, data not its own,
// another match, this player's seat gone, an ended match playing again) is refused with one line naming
// it, and the last record taken plays on.

#include "service/multiplayer/MatchStore.h"
#include "service/platform/MultiplayerBackend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace mvutil {

class MultiplayerBackendLocal : public mvinternal::MultiplayerBackend {
public:
    static constexpr const char* kClassName = "MultiplayerBackendLocal";
    static constexpr const char* kBackendType = "local";
    // What the game reads of a participant: left before the end, or nothing known.
    static constexpr int kParticipantLeft = 3;
    static constexpr int kParticipantUnknown = 7;
    // The game's match statuses.
    static constexpr int kOwnTurn = 4;
    static constexpr int kWaiting = 5;
    static constexpr int kEnded = 2;

    struct Settings {
        std::shared_ptr<MatchStore> store;
        std::string playerId;
        std::string playerName;
        std::vector<unsigned char> avatar;
        int pollMilliseconds = 500;
        // Where turns the store did not take are kept, so that a later run sends them again; empty: only
        // while this one runs.
        std::string keptFolder;
    };

    // The settings the next backend made by class name takes; the class is registered once.
    static void install(const Settings& settings);

    MultiplayerBackendLocal(const std::string& moduleId, const mvinternal::PlatformBackendData& data,
                            Settings settings);
    ~MultiplayerBackendLocal() override;

    void setup() override;
    void dispose() override;

    void login() override;
    void logout() override;
    void checkGames() override;
    void startTurnBasedGame(bool flag, int32_t minimumPlayers, int32_t maximumPlayers, int64_t variant,
                            int32_t gameNumber) override;
    void requestResumableMatches() override;
    void sendTurnData(const std::string& matchId, const std::string& participantId,
                      const mvinternal::PlatformData& data) override;
    void requestAvatar(const std::string& playerId, const std::string& avatarReference, bool flag) override;
    bool canRematch(const std::string& matchId) override;
    void requestRematch(const std::string& matchId) override;
    void leaveTurnBasedGame(const std::string& matchId) override;
    void cancelTurnBasedGame(const std::string& matchId) override;
    void finishTurnBasedGame(
        const std::string& matchId, const mvinternal::PlatformData& data,
        const std::vector<std::shared_ptr<mvinternal::MultiplayerParticipantResult>>& results) override;
    int getParticipantStatus(const std::string& matchId, const std::string& participantId) override;
    std::string getPendingMatch() override;

    // Runs what is queued and one poll on the caller's thread; for tests that step the backend.
    void runPendingWork();

private:
    struct Known {
        MatchRecord record;
        std::vector<unsigned char> data;
    };

    void enqueue(std::function<void()> work);
    void workLoop();
    void poll();
    // Takes a record read from the store when it is an honest successor of the one known; false (with a
    // line naming the lie) otherwise.
    bool accept(const MatchRecord& record, const std::vector<unsigned char>& data);
    // Tells the manager the match's participants and record.
    void describe(const Known& match);
    int gameStatusOf(const MatchRecord& record) const;
    int seatOf(const MatchRecord& record) const;
    bool knownMatch(const std::string& matchId, Known& match);
    // Commits the changed record with the data; on success it is the known one and described.
    MatchStore::Result commit(Known& match, MatchRecord next, const std::vector<unsigned char>& data);
    // The matches of the store, read and checked.
    std::vector<Known> readAll();
    void changeEnd(const std::string& matchId, int successCode, int failureCode, bool leaving);
    // Commits a turn or an end; one the store could not take is kept and tried again at each poll.
    void commitOrKeep(const std::string& matchId, const MatchRecord& next, const std::vector<unsigned char>& data,
                      bool finishing);
    void retryKept();
    // The kept turn of the match written to (or taken from) the kept folder; each file is replaced whole.
    void keepOnDisk(const std::string& matchId);
    void forgetOnDisk(const std::string& matchId);
    // The turns a run before this one kept; a pair whose data is not its record's is left out.
    void readKeptTurns();

    Settings mSettings;
    std::mutex mKnownLock;
    std::map<std::string, Known> mKnown;
    std::string mCursor;
    // Changes the cursor has passed whose read failed: read again by the next poll. Worker thread only.
    std::set<std::string> mUnread;
    struct Kept {
        MatchRecord next;
        std::vector<unsigned char> data;
        bool finishing = false;
    };
    // Worker thread only.
    std::map<std::string, Kept> mKept;

    std::mutex mQueueLock;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mQueue;
    bool mStopping = false;
    bool mThreaded = false;
    std::thread mWorker;
};

} // namespace mvutil
