#pragma once

// What a match store keeps of one online match besides its turn data, and of one player. Every store
// writes and reads them through MatchRecordCodec, so they look the same in a folder and on a server.

#include <cstdint>
#include <string>
#include <vector>

namespace mvutil {

struct MatchSeat {
    static constexpr int kPlaying = 0;
    // Left before the end: the other side gets its stake back.
    static constexpr int kLeftEarly = 3;

    std::string participantId;
    std::string playerId;
    int state = kPlaying;
};

struct MatchRecord {
    // Opened by one player, waiting for a second.
    static constexpr int kOpen = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kEnded = 2;

    std::string matchId;
    // 1 when created; every commit counts one up.
    uint64_t version = 1;
    // The kind of match: only matches of the same kind are joined.
    int64_t kind = 0;
    int64_t createdMs = 0;
    int status = kOpen;
    // The seat on turn.
    int currentIndex = 0;
    // The ended match this one plays again; empty for none.
    std::string rematchOf;
    // The winner's participant id once ended; empty for a draw.
    std::string winner;
    uint64_t dataLength = 0;
    std::string dataHash;
    std::vector<MatchSeat> seats;
};

struct PlayerRecord {
    std::string playerId;
    std::string name;
};

} // namespace mvutil
