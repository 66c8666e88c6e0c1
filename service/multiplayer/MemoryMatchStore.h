#pragma once

// A match store in memory, for one process: tests, and the measure of what a store costs.

#include "service/multiplayer/MatchStore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace mvutil {

class MemoryMatchStore : public MatchStore {
public:
    Result publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                         std::string& why) override;
    Result readPlayer(const std::string& playerId, PlayerRecord& player, std::vector<unsigned char>& avatar,
                      std::string& why) override;
    Result listChanges(std::string& cursor, std::vector<std::string>& matchIds, std::string& why) override;
    Result readMatch(const std::string& matchId, MatchRecord& record, std::vector<unsigned char>& data,
                     std::string& why) override;
    Result createMatch(MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;
    Result commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) override;

    // Replaces the stored bytes as they are, unchecked: another process that lies.
    void storeRaw(const std::string& matchId, const std::string& recordBytes, const std::vector<unsigned char>& data);

private:
    struct Entry {
        std::string record;
        std::vector<unsigned char> data;
        uint64_t change = 0;
    };

    std::mutex mLock;
    std::map<std::string, Entry> mMatches;
    std::map<std::string, std::pair<std::string, std::vector<unsigned char>>> mPlayers;
    uint64_t mChanges = 0;
};

} // namespace mvutil
