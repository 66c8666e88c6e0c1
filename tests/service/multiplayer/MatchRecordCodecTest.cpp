/*
 * Checks the text form of a match record: that it survives encoding and decoding, which inputs
 * decode refuses, and the hash, string and id checks around it. The refusal cases start from the
 * valid record of twoSeats, and withLine mostly changes a single line of its encoded form, so a
 * case fails for the point it names. A record is tied to its data by describeData, which has to
 * run before encoding, and dataMatches checks that tie after decoding.
 */
#include "service/multiplayer/MatchRecordCodec.h"

#include "service/util/Sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvutil::MatchRecord;
using mvutil::MatchRecordCodec;

namespace {

// The fields have to agree with each other for decode to accept the record: the winner is the
// participant of a seat, the current index 1 lies below the two seats, and both the match ids and
// the player ids have the form of store ids.
MatchRecord twoSeats() {
    MatchRecord record;
    record.matchId = std::string(32, '1');
    record.version = 3;
    record.kind = -75;
    record.createdMs = 99;
    record.status = MatchRecord::kEnded;
    record.currentIndex = 1;
    record.rematchOf = std::string(32, '2');
    record.winner = "p1";
    record.seats = {{"p0", std::string(32, 'a'), 0}, {"p1", std::string(32, 'b'), 3}};
    MatchRecordCodec::describeData(record, {1, 2, 3});
    return record;
}

// The encoded record with the line of the key replaced (or dropped, or added when missing).
std::string withLine(const std::string& key, const std::string& line) {
    std::string text = MatchRecordCodec::encode(twoSeats());
    // The newline in front and the space behind make sure a whole key at the start of a line is
    // found, so "id" does not match inside a longer key.
    const size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) {
        return text + line + (line.empty() ? "" : "\n");
    }
    const size_t end = text.find('\n', at + 1);
    // Keeps the newline before the old line and skips the one after it, so an empty replacement
    // leaves no blank line. A replacement may hold a newline itself: "kind 1\nkind 2" turns one
    // line into two.
    return text.substr(0, at + 1) + line + (line.empty() ? "" : "\n") + text.substr(end + 1);
}

TEST(MatchRecordCodecTest, ARecordReadsBackAsWritten) {
    MatchRecord read;
    std::string why;
    ASSERT_TRUE(MatchRecordCodec::decode(MatchRecordCodec::encode(twoSeats()), read, why)) << why;
    // Compares the encoded texts, which covers all encoded fields at once.
    EXPECT_EQ(MatchRecordCodec::encode(read), MatchRecordCodec::encode(twoSeats()));
    EXPECT_TRUE(MatchRecordCodec::dataMatches(read, {1, 2, 3}));
    // Same length but another last byte, so only the hash can tell; the next check differs in
    // length already.
    EXPECT_FALSE(MatchRecordCodec::dataMatches(read, {1, 2, 4}));
    EXPECT_FALSE(MatchRecordCodec::dataMatches(read, {1, 2}));
    EXPECT_EQ(mvutil::sha256Hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(mvutil::sha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Many whole blocks, and a tail that needs a block of its own.
    const std::string million(1000000, 'a');
    EXPECT_EQ(mvutil::sha256Hex(million.data(), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // These are 56 bytes. With the marker byte and the 8 bytes of length the padding needs 65, one
    // more than a block, so a second block follows.
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(mvutil::sha256Hex(twoBlocks.data(), twoBlocks.size()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(MatchRecordCodecTest, RecordsOutsideTheLimitsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Seats 0 and 1 come from twoSeats, and the loop adds complete lines for 2 to 8, so the number
    // of seats is the only thing wrong.
    std::string nineSeats = withLine("seats", "seats 9");
    for (int i = 2; i < 9; ++i) {
        const std::string seat = "seat." + std::to_string(i) + ".";
        nineSeats += seat + "participant p" + std::to_string(i) + "\n" + seat + "player " + std::string(32, 'c') +
                     "\n" + seat + "state 0\n";
    }
    // For the other header the first 20 bytes, the header line with its newline, are cut off and
    // replaced. The data length 8388609 is 8 * 1024 * 1024 + 1, one byte over the limit.
    const Case cases[] = {
        {"another header", "kestrelmoor-match 2\n" + MatchRecordCodec::encode(twoSeats()).substr(20)},
        {"larger than 64 KiB", MatchRecordCodec::encode(twoSeats()) + std::string(70000, 'x')},
        {"an id that is a path", withLine("id", "id ../../../etc/passwd00000000000")},
        {"version 0", withLine("version", "version 0")},
        {"status 3", withLine("status", "status 3")},
        {"current beyond the seats", withLine("current", "current 2")},
        {"a negative current", withLine("current", "current -1")},
        {"nine seats", nineSeats},
        {"no seat", withLine("seats", "seats 0")},
        {"a seat state 4", withLine("seat.1.state", "seat.1.state 4")},
        {"a player id that is no id", withLine("seat.0.player", "seat.0.player bob")},
        {"a control character", withLine("seat.0.participant", "seat.0.participant p\x01")},
        {"broken UTF-8", withLine("seat.0.participant", "seat.0.participant p\xC3")},
        {"a string of 257 bytes", withLine("seat.0.participant", "seat.0.participant " + std::string(257, 'p'))},
        {"data over 8 MiB", withLine("data-length", "data-length 8388609")},
        {"a short hash", withLine("data-hash", "data-hash abc")},
        {"a winner without a seat", withLine("winner", "winner p7")},
        {"a key twice", withLine("kind", "kind 1\nkind 2")},
        {"an unknown key", withLine("extra", "extra 1")},
        {"a missing key", withLine("created", "")},
        {"a number too large", withLine("kind", "kind 99999999999999999999")},
        {"no number", withLine("created", "created 12a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchRecord read = twoSeats();
        // No input holds the kind 5, so finding it afterwards shows that decode wrote nothing into
        // the record before refusing.
        read.kind = 5;
        std::string why;
        EXPECT_FALSE(MatchRecordCodec::decode(c.bytes, read, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(read.kind, 5) << "a refused record changes nothing";
    }
}

TEST(MatchRecordCodecTest, PlainStringsAreShortUtf8WithoutControls) {
    // Holds characters of one, two, three and four bytes, so each length of UTF-8 sequence is
    // accepted.
    EXPECT_TRUE(MatchRecordCodec::isPlainString("Ann \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // Some are controls, among them U+0085 in correct UTF-8. The others are malformed: an overlong
    // form, a surrogate, a value above U+10FFFF and a byte that UTF-8 never uses.
    for (const char* bad : {"\x7F", "\xC2\x85", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\t"}) {
        EXPECT_FALSE(MatchRecordCodec::isPlainString(bad)) << bad;
    }
    EXPECT_TRUE(MatchRecordCodec::isStoreId(MatchRecordCodec::newStoreId()));
    EXPECT_NE(MatchRecordCodec::newStoreId(), MatchRecordCodec::newStoreId());
    // Capital letters are refused, although 32 small ones pass as an id in the records above.
    EXPECT_FALSE(MatchRecordCodec::isStoreId(std::string(32, 'A')));
}

} // namespace
