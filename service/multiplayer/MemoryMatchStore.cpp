/*
 * Keeps players and matches in maps as encoded text, so a read decodes and checks the bytes as a
 * store outside the process would. One mutex covers both maps and the change counter. Each write
 * to a match takes the next counter value, which listChanges compares with the cursor.
 */
#include "service/multiplayer/MemoryMatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"

namespace mvutil {

MatchStore::Result MemoryMatchStore::publishPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar,
                                                   std::string& why) {
    // Checked before the lock is taken, since the check touches no shared state.
    if (!checkPlayer(player, avatar, why)) {
        return kRefused;
    }
    std::lock_guard<std::mutex> guard(mLock);
    mPlayers[player.playerId] = {MatchRecordCodec::encode(player), avatar};
    return kOk;
}

MatchStore::Result MemoryMatchStore::readPlayer(const std::string& playerId, PlayerRecord& player,
                                                std::vector<unsigned char>& avatar, std::string& why) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mPlayers.find(playerId);
    if (found == mPlayers.end()) {
        why = "no such player";
        return kMissing;
    }
    if (!MatchRecordCodec::decode(found->second.first, player, why)) {
        return kRefused;
    }
    avatar = found->second.second;
    return kOk;
}

MatchStore::Result MemoryMatchStore::listChanges(std::string& cursor, std::vector<std::string>& matchIds,
                                                 std::string& why) {
    (void)why;
    std::lock_guard<std::mutex> guard(mLock);
    uint64_t since = 0;
    for (char c : cursor) {
        // Reads the cursor as a decimal number: "12" gives 1 * 10 + 2 = 12. An empty cursor gives
        // 0, below the first change number 1, so every match is named. A character that is no
        // digit starts again from 0.
        since = c >= '0' && c <= '9' ? since * 10 + static_cast<uint64_t>(c - '0') : 0;
    }
    matchIds.clear();
    for (const auto& match : mMatches) {
        // Strictly greater: with cursor 5, change 5 has been told already and change 6 is new.
        if (match.second.change > since) {
            matchIds.push_back(match.first);
        }
    }
    cursor = std::to_string(mChanges);
    return kOk;
}

MatchStore::Result MemoryMatchStore::readMatch(const std::string& matchId, MatchRecord& record,
                                               std::vector<unsigned char>& data, std::string& why) {
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mMatches.find(matchId);
    if (found == mMatches.end()) {
        why = "no such match";
        return kMissing;
    }
    const Result result = checkRead(matchId, found->second.record, found->second.data, record, why);
    // On a refusal the caller's data stay as they were, like the record in checkRead.
    if (result == kOk) {
        data = found->second.data;
    }
    return result;
}

MatchStore::Result MemoryMatchStore::createMatch(MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    // The fresh id and version go into a copy; the caller's record takes them over only after the
    // match is stored.
    const MatchRecord fresh = freshRecord(record);
    if (!checkWrite(fresh, data, why)) {
        return kRefused;
    }
    std::lock_guard<std::mutex> guard(mLock);
    mMatches[fresh.matchId] = {MatchRecordCodec::encode(fresh), data, ++mChanges};
    record = fresh;
    return kOk;
}

MatchStore::Result MemoryMatchStore::commitMatch(const MatchRecord& record, const std::vector<unsigned char>& data,
                                                 std::string& why) {
    if (!checkWrite(record, data, why)) {
        return kRefused;
    }
    std::lock_guard<std::mutex> guard(mLock);
    const auto found = mMatches.find(record.matchId);
    if (found == mMatches.end()) {
        why = "no such match";
        return kMissing;
    }
    MatchRecord stored;
    // With version 4 stored, 5 is taken and 4 or 6 is a conflict. Test and replacement share one
    // lock, so of two commits of version 5 the second finds 5 stored and loses.
    if (MatchRecordCodec::decode(found->second.record, stored, why) && stored.version + 1 != record.version) {
        why = "version " + std::to_string(stored.version) + " is stored";
        return kConflict;
    }
    found->second = {MatchRecordCodec::encode(record), data, ++mChanges};
    return kOk;
}

void MemoryMatchStore::storeRaw(const std::string& matchId, const std::string& recordBytes,
                                const std::vector<unsigned char>& data) {
    std::lock_guard<std::mutex> guard(mLock);
    // The new change number makes listChanges name the match, so that the next readMatch meets
    // these bytes.
    mMatches[matchId] = {recordBytes, data, ++mChanges};
}

} // namespace mvutil
