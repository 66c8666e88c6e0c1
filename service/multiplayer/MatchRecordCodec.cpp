/*
 * Turns match and player records into text, a header line followed by "key value" lines, and reads
 * them back strictly. Decoding first collects the lines in a map, then checks each expected field
 * against its range and finally compares the number of fields, so a field added to encode needs
 * its counterpart in decode and in that count. Results are built in a local record and handed over
 * only when everything fits. describeData and dataMatches tie a record to its turn data by length
 * and hash.
 */
#include "service/multiplayer/MatchRecordCodec.h"

#include "service/util/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

namespace mvutil {

namespace {

constexpr const char* kMatchHeader = "kestrelmoor-match 1";
constexpr const char* kPlayerHeader = "kestrelmoor-player 1";

// Capital letters are refused, so an id or hash has just one spelling and can be compared as plain
// text.
bool isHex(const std::string& text, size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// "key value" lines after the header; a key given twice, a line without a blank or any other header is
// refused.
bool readLines(const std::string& bytes, const char* header, std::map<std::string, std::string>& fields,
               std::string& why) {
    // Checked before parsing, so the work and the size of the map stay bounded.
    if (bytes.size() > MatchRecordCodec::kMaxRecordBytes) {
        why = "larger than 64 KiB";
        return false;
    }
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != header) {
        why = "no record header";
        return false;
    }
    while (std::getline(in, line)) {
        // Splits at the first blank only, so a value may hold blanks or be empty: "name Ann Lee"
        // gives "name" and "Ann Lee", and "winner " gives an empty winner. An empty line has no
        // blank and is refused.
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            why = "a line without a value";
            return false;
        }
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        // This also refuses files with Windows line ends, since the carriage return left at the
        // end of a value is a control character.
        if (!MatchRecordCodec::isPlainString(value)) {
            why = "the value of " + key + " is no plain string";
            return false;
        }
        // emplace does not replace an existing key; its second result is false for a repeated one.
        if (!fields.emplace(key, value).second) {
            why = key + " given twice";
            return false;
        }
    }
    return true;
}

bool readNumber(const std::map<std::string, std::string>& fields, const std::string& key, int64_t low,
                int64_t high, int64_t& value, std::string& why) {
    const auto found = fields.find(key);
    // 20 characters are enough for the longest 64-bit value, -9223372036854775808, sign included.
    // A missing key and an empty value get the same reason.
    if (found == fields.end() || found->second.empty() || found->second.size() > 20) {
        why = "no " + key;
        return false;
    }
    const std::string& text = found->second;
    size_t at = text[0] == '-' ? 1 : 0;
    // A minus sign without digits ends here.
    if (at == text.size()) {
        why = key + " is no number";
        return false;
    }
    long double number = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            why = key + " is no number";
            return false;
        }
        number = number * 10 + (text[at] - '0');
    }
    if (text[0] == '-') {
        number = -number;
    }
    if (number < static_cast<long double>(low) || number > static_cast<long double>(high)) {
        why = key + " out of range";
        return false;
    }
    value = static_cast<int64_t>(number);
    return true;
}

// A missing key and an empty value look alike to the caller. Where empty is allowed, as for winner
// and rematch-of, a line left out shows up only in the field count at the end of decode.
std::string field(const std::map<std::string, std::string>& fields, const std::string& key) {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

} // namespace

bool MatchRecordCodec::isStoreId(const std::string& id) {
    return isHex(id, 32);
}

// 16 random bytes become 32 lower-case hex digits, the form isStoreId asks for.
std::string MatchRecordCodec::newStoreId() {
    unsigned char bytes[16] = {};
    const int file = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool filled = false;
    if (file >= 0) {
        filled = ::read(file, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
        ::close(file);
    }
    // A short read counts as no read at all; the fallback then fills all 16 bytes anew.
    if (!filled) {
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    static const char* const digits = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        // The high half comes first: 0xA7 gives "a7".
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

// Accepts well-formed UTF-8 without control characters, the empty string included. The limit
// counts bytes, not characters. As line breaks are refused, a value that passes fits on one line
// of a record.
bool MatchRecordCodec::isPlainString(const std::string& text) {
    if (text.size() > kMaxStringBytes) {
        return false;
    }
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) {
                return false;
            }
            ++at;
            continue;
        }
        size_t extra = 0;
        uint32_t point = 0;
        // The first byte tells how many bytes follow and gives the top bits of the code point.
        // 0xC0 and 0xC1 are left out because they could only encode what fits in one byte.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence must still lie within the text, or the loop below would
        // read past its end.
        if (at + extra >= text.size()) {
            return false;
        }
        for (size_t i = 1; i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms spell a character with more bytes than it needs, as E0 80 AF does for
        // 0x2F. Two-byte forms need no such test, since their first byte starts at 0xC2. The
        // condition below also drops surrogates and values beyond Unicode: F4 90 80 80 would be
        // 0x110000.
        const bool overlong = (extra == 2 && point < 0x800) || (extra == 3 && point < 0x10000);
        // C1 controls are controls too.
        if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) || point < 0xA0) {
            return false;
        }
        at += extra + 1;
    }
    return true;
}

// Values are written as they are, without escaping, so a line break in one would start a new
// field. The caller has to make sure that the strings are plain.
std::string MatchRecordCodec::encode(const MatchRecord& record) {
    std::ostringstream out;
    out << kMatchHeader << "\n";
    out << "id " << record.matchId << "\n";
    out << "version " << record.version << "\n";
    out << "kind " << record.kind << "\n";
    out << "created " << record.createdMs << "\n";
    out << "status " << record.status << "\n";
    out << "current " << record.currentIndex << "\n";
    // An empty value still gets its line with the blank after the key; without it readLines would
    // refuse the record.
    out << "rematch-of " << record.rematchOf << "\n";
    out << "winner " << record.winner << "\n";
    out << "data-length " << record.dataLength << "\n";
    out << "data-hash " << record.dataHash << "\n";
    out << "seats " << record.seats.size() << "\n";
    for (size_t i = 0; i < record.seats.size(); ++i) {
        const std::string seat = "seat." + std::to_string(i) + ".";
        out << seat << "participant " << record.seats[i].participantId << "\n";
        out << seat << "player " << record.seats[i].playerId << "\n";
        out << seat << "state " << record.seats[i].state << "\n";
    }
    return out.str();
}

// Leaves the caller's record untouched unless the whole text is accepted. The order of the lines
// does not matter, as the fields are looked up by key.
bool MatchRecordCodec::decode(const std::string& bytes, MatchRecord& record, std::string& why) {
    std::map<std::string, std::string> fields;
    if (!readLines(bytes, kMatchHeader, fields, why)) {
        return false;
    }
    MatchRecord read;
    int64_t number = 0;
    read.matchId = field(fields, "id");
    if (!isStoreId(read.matchId)) {
        why = "no match id";
        return false;
    }
    if (!readNumber(fields, "version", 1, INT64_MAX, number, why)) {
        return false;
    }
    read.version = static_cast<uint64_t>(number);
    if (!readNumber(fields, "kind", INT64_MIN, INT64_MAX, read.kind, why) ||
        !readNumber(fields, "created", 0, INT64_MAX, read.createdMs, why)) {
        return false;
    }
    if (!readNumber(fields, "status", MatchRecord::kOpen, MatchRecord::kEnded, number, why)) {
        return false;
    }
    read.status = static_cast<int>(number);
    int64_t seats = 0;
    // The seats are read before the current index because they set its upper limit: with 2 seats
    // it may be 0 or 1. At least one seat is needed, or no index would be valid.
    if (!readNumber(fields, "seats", 1, kMaxSeats, seats, why)) {
        return false;
    }
    if (!readNumber(fields, "current", 0, seats - 1, number, why)) {
        return false;
    }
    read.currentIndex = static_cast<int>(number);
    read.rematchOf = field(fields, "rematch-of");
    if (!read.rematchOf.empty() && !isStoreId(read.rematchOf)) {
        why = "rematch-of is no match id";
        return false;
    }
    if (!readNumber(fields, "data-length", 0, kMaxDataBytes, number, why)) {
        return false;
    }
    read.dataLength = static_cast<uint64_t>(number);
    read.dataHash = field(fields, "data-hash");
    if (!isHex(read.dataHash, 64)) {
        why = "no data hash";
        return false;
    }
    // The 11 fields outside the seats; each seat adds its participant, player and state.
    size_t known = 11;
    for (int64_t i = 0; i < seats; ++i) {
        const std::string prefix = "seat." + std::to_string(i) + ".";
        MatchSeat seat;
        seat.participantId = field(fields, prefix + "participant");
        seat.playerId = field(fields, prefix + "player");
        // Unlike a player id, a participant id has no fixed form: it must only be non-empty and
        // free of blanks.
        if (seat.participantId.empty() || seat.participantId.find(' ') != std::string::npos ||
            !isStoreId(seat.playerId)) {
            why = "seat " + std::to_string(i) + " names nobody";
            return false;
        }
        // The range runs from 0 to 3, so 1 and 2 are accepted as well, though MatchSeat has no
        // names for them.
        if (!readNumber(fields, prefix + "state", MatchSeat::kPlaying, MatchSeat::kLeftEarly, number, why)) {
            return false;
        }
        seat.state = static_cast<int>(number);
        read.seats.push_back(seat);
        known += 3;
    }
    read.winner = field(fields, "winner");
    // An empty winner passes at once; any other must equal the participant id of a seat, not a
    // player id.
    bool winnerSeated = read.winner.empty();
    for (const MatchSeat& seat : read.seats) {
        winnerSeated = winnerSeated || seat.participantId == read.winner;
    }
    if (!winnerSeated) {
        why = "the winner has no seat";
        return false;
    }
    // Two seats make 11 + 2 * 3 = 17 fields. One unknown line more gives 18 and is refused, and so
    // does a missing winner line, which gives 16.
    if (fields.size() != known) {
        why = "unknown fields";
        return false;
    }
    record = read;
    return true;
}

std::string MatchRecordCodec::encode(const PlayerRecord& player) {
    return std::string(kPlayerHeader) + "\nid " + player.playerId + "\nname " + player.name + "\n";
}

bool MatchRecordCodec::decode(const std::string& bytes, PlayerRecord& player, std::string& why) {
    std::map<std::string, std::string> fields;
    if (!readLines(bytes, kPlayerHeader, fields, why)) {
        return false;
    }
    PlayerRecord read;
    read.playerId = field(fields, "id");
    read.name = field(fields, "name");
    // The name may be empty but its line must be there. The count of 2 alone would not show that,
    // as an id and some unknown key also make two.
    if (!isStoreId(read.playerId) || fields.size() != 2 || !fields.count("name")) {
        why = "no player record";
        return false;
    }
    player = read;
    return true;
}

bool MatchRecordCodec::dataMatches(const MatchRecord& record, const std::vector<unsigned char>& data) {
    // The length is compared first, so data of the wrong size is turned away without hashing it.
    return data.size() == record.dataLength && sha256Hex(data.data(), data.size()) == record.dataHash;
}

// Has to run on the very bytes that get stored, before the record is encoded; a later change to
// them makes dataMatches fail. Empty data needs its hash too, since decode insists on 64 digits.
void MatchRecordCodec::describeData(MatchRecord& record, const std::vector<unsigned char>& data) {
    record.dataLength = data.size();
    record.dataHash = sha256Hex(data.data(), data.size());
}

} // namespace mvutil
