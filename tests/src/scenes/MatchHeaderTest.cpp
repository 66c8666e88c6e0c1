/*
 * Builds small match files byte by byte and checks what MatchHeader::read makes of each: the
 * result code, the number of participants and, after a successful read, the fixed fields. Bytes
 * chains its calls, so a row of the case table spells out one file in field order. Each case
 * writes its file to a temporary folder, opens it as a DataInputStream and reads it into a fresh
 * header.
 */
#include "src/scenes/MatchHeader.h"

#include "gannet/base/GNPoolManager.h"
#include "src/util/DataInputStream.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using kestrelmoor::MatchHeader;

namespace {

// Big-endian fields as the battle save writes them.
class Bytes {
public:
    Bytes& byte(int value) {
        data.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    Bytes& integer(int32_t value) {
        // The highest byte goes first: 101 becomes 0, 0, 0, 101. The cast to unsigned keeps the
        // shift well defined for -1, which becomes four bytes of 255.
        for (int shift = 24; shift >= 0; shift -= 8) {
            data.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> shift));
        }
        return *this;
    }
    Bytes& text(const std::string& value) {
        // The length comes before the characters and no terminator follows, so "p2" takes six
        // bytes.
        integer(static_cast<int32_t>(value.size()));
        data.insert(data.end(), value.begin(), value.end());
        return *this;
    }
    // Version, level 101, mode 2, match mode 1, faction 1, no start gold, the winner and the count.
    Bytes& head(int32_t version, const std::string& winner, int32_t count) {
        return integer(version).integer(101).byte(2).byte(1).integer(1).integer(0).text(winner).integer(count);
    }

    std::vector<unsigned char> data;
};

TEST(MatchHeaderTest, ReadsTheHeadOfAMatchFileAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool refuseNewer;
        MatchHeader::Result result;
        size_t participants;
    };
    // Version 11 is read and 12 is refused unless refuseNewer is false. A damaged file keeps the
    // participants read before the data ran out, so the huge count still expects one.
    const Case cases[] = {
        {"two participants", Bytes().head(11, "p2", 2).text("p1").integer(1).text("p2").integer(2).integer(7), true,
         MatchHeader::Result::kRead, 2},
        {"an older version", Bytes().head(7, "", 0), true, MatchHeader::Result::kRead, 0},
        {"a newer version is refused", Bytes().head(12, "", 0), true, MatchHeader::Result::kTooNew, 0},
        {"unless the caller reads it anyway", Bytes().head(12, "", 0), false, MatchHeader::Result::kRead, 0},
        {"a count beyond the file", Bytes().head(11, "", 0x7fffffff).text("p1").integer(1), true,
         MatchHeader::Result::kDamaged, 1},
        {"a negative count", Bytes().head(11, "", -1), true, MatchHeader::Result::kDamaged, 0},
        {"a winner cut short", Bytes().integer(11).integer(101).byte(2).byte(1).integer(1).integer(0).integer(40),
         true, MatchHeader::Result::kDamaged, 0},
        {"an empty file", Bytes(), true, MatchHeader::Result::kDamaged, 0},
    };
    kmtest::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gannet::GNPoolManager::sharedPoolManager()->push();
        kestrelmoor::DataInputStream* stream =
            kestrelmoor::DataInputStream::create(folder.write("match.sav", c.bytes.data));
        ASSERT_NE(stream, nullptr);
        MatchHeader header;
        EXPECT_EQ(header.read(stream, c.refuseNewer), c.result);
        EXPECT_EQ(header.participants.size(), c.participants);
        // The fixed fields are compared for kRead only; the other results promise no values.
        if (c.result == MatchHeader::Result::kRead) {
            EXPECT_EQ(header.levelId, 101);
            EXPECT_EQ(header.gameMode, 2);
            EXPECT_EQ(header.matchMode, 1);
            EXPECT_EQ(header.faction, 1);
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

} // namespace
