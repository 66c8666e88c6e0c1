#pragma once

// Where online matches live between the players' turns: players, and per match a record and its turn
// data. Every operation blocks (the backend calls them on its own thread) and may be called from any one
// thread at a time. A store knows nothing of the service's messages; records from it pass the checks of
// MatchRecordCodec, so that a store another process writes into cannot mislead the game.

#include "service/multiplayer/MatchRecord.h"

#include <map>
#include <string>
#include <vector>

namespace mvutil {

class MatchStore {
public:
    enum Result {
        kOk,
        // Someone else committed first: the stored record stays.
        kConflict,
        kMissing,
        // The stored bytes are no valid record (why names the fault).
        kRefused,
        // The store could not be reached or written.
        kFailed,
    };

    virtual ~MatchStore() = default;

    // The avatar (image file bytes, at most 1 MiB) may be empty.
    virtual Result publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                                 std::string& why) = 0;
    virtual Result readPlayer(const std::string& playerId, PlayerRecord& player, std::vector<unsigned char>& avatar,
                              std::string& why) = 0;
    // The ids of the matches created or committed since the cursor (an opaque text of the store, empty at
    // first), which moves on. A match may be named again without a change; none is missed.
    virtual Result listChanges(std::string& cursor, std::vector<std::string>& matchIds, std::string& why) = 0;
    // The record and its data, checked: the record's id is the one asked for and the data are its own.
    virtual Result readMatch(const std::string& matchId, MatchRecord& record, std::vector<unsigned char>& data,
                             std::string& why) = 0;
    // A new match under a fresh id, written into the record, at version 1.
    virtual Result createMatch(MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) = 0;
    // Replaces the match's record and data only while the stored version is one below the record's.
    virtual Result commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data,
                               std::string& why) = 0;

protected:
    // The checks every store makes of what it read for the match id.
    static Result checkRead(const std::string& matchId, const std::string& recordBytes,
                            const std::vector<unsigned char>& data, MatchRecord& record, std::string& why);
    // The checks of what is about to be written.
    static bool checkWrite(const MatchRecord& record, const std::vector<unsigned char>& data, std::string& why);
    static bool checkPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar, std::string& why);
    // The record under a fresh id at version 1.
    static MatchRecord freshRecord(const MatchRecord& record);

    // A cursor that stamps each match (a text without blanks that changes with every commit).
    class StampCursor {
    public:
        explicit StampCursor(const std::string& cursor);
        // Names the match as changed unless the old cursor had the same stamp.
        void note(const std::string& matchId, std::string stamp, std::vector<std::string>& changed);
        std::string text() const { return mNext; }

    private:
        std::map<std::string, std::string> mSeen;
        std::string mNext;
    };
};

} // namespace mvutil
