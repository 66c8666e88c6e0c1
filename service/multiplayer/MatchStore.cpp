/*
 * Holds the checks that concrete stores share, and a change list for stores that stamp their
 * matches. checkWrite and checkPlayer belong before a write and checkRead after a read, so both
 * directions pass MatchRecordCodec. A StampCursor is built from the old cursor, gets one note per
 * match listed, and then gives the next cursor through text.
 */
#include "service/multiplayer/MatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"

#include <sstream>

namespace mvutil {

MatchStore::Result MatchStore::checkRead(const std::string& matchId, const std::string& recordBytes,
                                         const std::vector<unsigned char>& data, MatchRecord& record,
                                         std::string& why) {
    // Decoded into a local, so the caller's record stays untouched on a refusal.
    MatchRecord read;
    if (!MatchRecordCodec::decode(recordBytes, read, why)) {
        return kRefused;
    }
    if (read.matchId != matchId) {
        why = "the record names another match";
        return kRefused;
    }
    if (!MatchRecordCodec::dataMatches(read, data)) {
        why = "the data are not the record's";
        return kRefused;
    }
    record = read;
    return kOk;
}

bool MatchStore::checkWrite(const MatchRecord& record, const std::vector<unsigned char>& data, std::string& why) {
    // Encoded and decoded again, the record meets the same test a reader will make.
    MatchRecord echo;
    if (!MatchRecordCodec::decode(MatchRecordCodec::encode(record), echo, why)) {
        why = "not written: " + why;
        return false;
    }
    if (!MatchRecordCodec::dataMatches(record, data)) {
        why = "not written: the data are not the record's";
        return false;
    }
    return true;
}

bool MatchStore::checkPlayer(const PlayerRecord& player, const std::vector<unsigned char>& avatar, std::string& why) {
    PlayerRecord echo;
    if (!MatchRecordCodec::decode(MatchRecordCodec::encode(player), echo, why)) {
        why = "not written: " + why;
        return false;
    }
    if (avatar.size() > MatchRecordCodec::kMaxAvatarBytes) {
        why = "not written: avatar larger than 1 MiB";
        return false;
    }
    return true;
}

MatchRecord MatchStore::freshRecord(const MatchRecord& record) {
    MatchRecord fresh = record;
    fresh.matchId = MatchRecordCodec::newStoreId();
    fresh.version = 1;
    return fresh;
}

MatchStore::StampCursor::StampCursor(const std::string& cursor) {
    std::istringstream in(cursor);
    std::string id;
    std::string stamp;
    while (in >> id >> stamp) {
        mSeen[id] = stamp;
    }
}

void MatchStore::StampCursor::note(const std::string& matchId, std::string stamp, std::vector<std::string>& changed) {
    for (char& c : stamp) {
        // A blank inside a stamp would split it when the cursor is read back: "10 20" becomes
        // "10_20".
        c = c < 0x21 ? '_' : c;
    }
    const auto found = mSeen.find(matchId);
    if (found == mSeen.end() || found->second != stamp) {
        changed.push_back(matchId);
    }
    // Unchanged matches are written too, or the next round would name them as new.
    mNext += matchId + " " + stamp + "\n";
}

} // namespace mvutil
