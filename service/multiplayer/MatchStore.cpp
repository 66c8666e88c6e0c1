#include "service/multiplayer/MatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"

namespace mvutil {

MatchStore::Result MatchStore::checkRead(const std::string& matchId, const std::string& recordBytes,
                                         const std::vector<unsigned char>& data, MatchRecord& record,
                                         std::string& why) {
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

} // namespace mvutil
