#pragma once

// The one text form of match and player records for every match store, and the checks a record from
// another process passes before anything trusts it: a known header, at most 64 KiB, at most 8 seats,
// strings of at most 256 bytes of UTF-8 without control characters, ids of 32 lower-case hex digits
// (participant ids excepted), statuses and indexes in range, data of at most 8 MiB with its SHA-256.

#include "service/multiplayer/MatchRecord.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mvutil {

class MatchRecordCodec {
public:
    static constexpr size_t kMaxRecordBytes = 64u << 10;
    static constexpr size_t kMaxSeats = 8;
    static constexpr size_t kMaxStringBytes = 256;
    static constexpr uint64_t kMaxDataBytes = 8u << 20;
    static constexpr uint64_t kMaxAvatarBytes = 1u << 20;

    static std::string encode(const MatchRecord& record);
    // False, with the reason, for bytes that are no valid record.
    static bool decode(const std::string& bytes, MatchRecord& record, std::string& why);
    static std::string encode(const PlayerRecord& player);
    static bool decode(const std::string& bytes, PlayerRecord& player, std::string& why);

    // 32 lower-case hexadecimal digits: the form of every match and player id.
    static bool isStoreId(const std::string& id);
    // A fresh random id of that form.
    static std::string newStoreId();
    // At most 256 bytes of UTF-8 without control characters.
    static bool isPlainString(const std::string& text);
    // Whether the data are the record's: length and hash.
    static bool dataMatches(const MatchRecord& record, const std::vector<unsigned char>& data);
    // Sets the length and hash of the data.
    static void describeData(MatchRecord& record, const std::vector<unsigned char>& data);
};

} // namespace mvutil
