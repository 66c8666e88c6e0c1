/*
 * Writes the saved sections for the computer player's orders and squads to a temporary file, reads
 * them back and compares the results across format versions. The tests work at byte level: a
 * sample record is written, its bytes are kept or spoiled, and a fresh record reads them under the
 * same version. Writer and reader must be given the same version number, since the version decides
 * which fields are in the bytes. The last test ties the same sample to the seed files stored for
 * the fuzz harness.
 */
#include "src/players/AiOrdersSaveRecord.h"

#include "gannet/base/GNPoolManager.h"
#include "src/players/AiSquadsSaveRecord.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

// The reader checks tiles against this size, so columns run from 0 to 9 and rows from 0 to 7. The
// sample claims tile (9, 7), the last valid corner, and the spoiled cases use 10 and 8 as the
// first values outside.
constexpr int32_t kWidth = 10;
constexpr int32_t kHeight = 8;

class AiOrdersSaveRecordTest : public testing::Test {
protected:
    // The pool is opened before a test creates its first stream and purged before the fixture's
    // folder is destroyed.
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }

    // Returns what the callback wrote. The stream is closed before the file is read, so buffered
    // bytes are in it. Repeated calls reuse the same file name, but the result is a separate
    // vector, so earlier results stay valid.
    Bytes written(const std::function<void(DataOutputStream*)>& write) {
        DataOutputStream* stream = DataOutputStream::create(folder.path("out.sav"));
        write(stream);
        stream->close();
        return folder.read("out.sav");
    }
    // Uses a different file from written(), so writing a record again does not touch the input of
    // a stream that was just read.
    DataInputStream* reading(const Bytes& bytes) { return DataInputStream::create(folder.write("in.sav", bytes)); }

    // The two orders cover opposite cases: the first has a tile (3, 4) and no unit, the second has
    // unit 17 and -1 for both tile coordinates. Claimed tiles are a flat list of column and row
    // pairs, here (0, 0) and (9, 7).
    static AiOrdersSaveRecord sample() {
        AiOrdersSaveRecord record;
        record.orderIdCounter = 40;
        OrderRecord move;
        move.fields = {12, 3, 4, -1, 2, 1, -1, 3, 1, -1, 1, -1, 1, -1, -1, -1, -1, -1, 1, 1, 1};
        move.claimedTiles = {0, 0, 9, 7};
        OrderRecord attack;
        attack.fields = {30, -1, -1, 17, 1, 2, 1, 0, -1, 1, -1, 1, -1, 1, 1, 1, 1, 1, -1, -1, -1};
        record.orders = {move, attack};
        record.templatePriorities = {{2, 5}};
        record.unitPriorities = {{17, -100}, {20, 3}};
        record.defendPriorities = {{17, 2}};
        return record;
    }

    kmtest::TemporaryFolder folder;
};

TEST_F(AiOrdersSaveRecordTest, EachVersionReadsBackWhatItWroteAndOlderOnesLackTheirNewerFields) {
    const AiOrdersSaveRecord saved = sample();
    for (const int32_t version : {6, 7, 8, 10, 11}) {
        SCOPED_TRACE(version);
        const Bytes bytes = written([&](DataOutputStream* stream) { saved.write({stream, version}); });
        AiOrdersSaveRecord read;
        ASSERT_TRUE(read.read({reading(bytes), version, kWidth, kHeight}));
        // Writing the read record again must give identical bytes, which covers the fields and
        // tables not compared one by one below.
        EXPECT_EQ(written([&](DataOutputStream* stream) { read.write({stream, version}); }), bytes);
        ASSERT_EQ(read.orders.size(), 2u);
        EXPECT_EQ(read.orderIdCounter, 40);
        EXPECT_EQ(read.orders[0].claimedTiles, saved.orders[0].claimedTiles);
        EXPECT_EQ(read.unitPriorities, saved.unitPriorities);
        EXPECT_EQ(read.defendPriorities, saved.defendPriorities);
        for (size_t order = 0; order < 2; ++order) {
            for (size_t field = 0; field < OrderRecord::kFieldCount; ++field) {
                // A field missing from a version reads as -1. In version 7 the second order's unit
                // 17 comes back as -1; in version 10 the first order's fields 19 and 20, both 1 in
                // the sample, do too.
                const bool kept = (field != OrderRecord::kUnitId || version >= 8) && (field < 19 || version >= 11);
                EXPECT_EQ(read.orders[order].fields[field], kept ? saved.orders[order].fields[field] : -1)
                    << "order " << order << " field " << field;
            }
        }
    }
}

TEST_F(AiOrdersSaveRecordTest, ASectionWhoseCountsTilesOrTablesDoNotCheckOutFails) {
    const int32_t version = 11;
    // Offsets in the sample's bytes: count 0, counter 4, the first order from 8 (id, column 10, row 11,
    // unit 12, radius 14, squad 15, 15 bytes of fields from 17, claimed count 32, values 36 to 51).
    const struct {
        const char* name;
        std::function<void(Bytes&)> spoil;
    } cases[] = {
        {"more orders than bytes", [](Bytes& bytes) { bytes[3] = 100; }},
        {"a negative order count", [](Bytes& bytes) { bytes[0] = 0xff; }},
        {"a column off the map", [](Bytes& bytes) { bytes[10] = kWidth; }},
        {"a row off the map", [](Bytes& bytes) { bytes[11] = kHeight; }},
        {"a tile with only its row", [](Bytes& bytes) { bytes[10] = 0xff; }},
        {"more claimed values than bytes", [](Bytes& bytes) { bytes[35] = 200; }},
        {"an odd claimed list", [](Bytes& bytes) { bytes[35] = 3; }},
        {"a claimed tile off the map", [](Bytes& bytes) { bytes[51] = kHeight; }},
        {"a claimed tile at a negative column", [](Bytes& bytes) { bytes[44] = 0xff; }},
        {"a table longer than the bytes", [](Bytes& bytes) { bytes[bytes.size() - 12] = 9; }},
        {"cut inside the last table", [](Bytes& bytes) { bytes.resize(bytes.size() - 3); }},
        {"cut inside an order", [](Bytes& bytes) { bytes.resize(20); }},
    };
    // The unspoiled bytes must read first; otherwise the failures below could come from the sample
    // itself. Each case then spoils its own copy, so one change is tested at a time.
    const Bytes good = written([&](DataOutputStream* stream) { sample().write({stream, version}); });
    AiOrdersSaveRecord check;
    ASSERT_TRUE(check.read({reading(good), version, kWidth, kHeight}));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes bytes = good;
        test.spoil(bytes);
        AiOrdersSaveRecord read;
        EXPECT_FALSE(read.read({reading(bytes), version, kWidth, kHeight}));
    }
}

TEST_F(AiOrdersSaveRecordTest, TheSquadSectionStartsWithVersionSevenAndChecksItsCount) {
    AiSquadsSaveRecord saved;
    saved.squads = {{1, 2, -1}, {4, 0, 3}};
    for (const int32_t version : {6, 7, 11}) {
        const Bytes bytes = written([&](DataOutputStream* stream) { saved.write({stream, version}); });
        // Version 6 has no squad section, so nothing is written and reading an empty file still
        // succeeds with no squads.
        EXPECT_EQ(bytes.size(), version >= 7 ? 14u : 0u);
        AiSquadsSaveRecord read;
        ASSERT_TRUE(read.read({reading(bytes), version}));
        EXPECT_EQ(read.squads.size(), version >= 7 ? 2u : 0u);
    }
    Bytes longer = written([&](DataOutputStream* stream) { saved.write({stream, 11}); });
    // The count now promises more squads than the remaining bytes hold. Setting byte 0 to 0xff
    // afterwards sets the sign bit and makes the count negative, which must fail as well.
    longer[1] = 3;
    AiSquadsSaveRecord read;
    EXPECT_FALSE(read.read({reading(longer), 11}));
    longer[0] = 0xff;
    EXPECT_FALSE(read.read({reading(longer), 11}));
}

TEST_F(AiOrdersSaveRecordTest, TheFuzzSeedsAreTheSampleSectionsInVersionsSixToEleven) {
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/ordersections";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    AiSquadsSaveRecord squads;
    squads.squads = {{1, 2, -1}, {2, -1, 0}};
    for (const int32_t version : {6, 7, 8, 9, 10, 11}) {
        // The harness's first byte picks the version (6 + byte % 6).
        Bytes seedBytes = {static_cast<unsigned char>(version - 6)};
        // Orders come first and squads second, in one stream. For version 6 the second write adds
        // nothing.
        const Bytes sections = written([&](DataOutputStream* stream) {
            sample().write({stream, version});
            squads.write({stream, version});
        });
        seedBytes.insert(seedBytes.end(), sections.begin(), sections.end());
        const std::filesystem::path seed = seeds / ("sample-v" + std::to_string(version) + ".bin");
        // With the variable set to 1 the seed is rewritten before the comparison. The temporary
        // output stream closes at the end of its statement, so the read below sees the whole file.
        if (update && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(seeds);
            std::ofstream(seed, std::ios::binary)
                .write(reinterpret_cast<const char*>(seedBytes.data()), static_cast<std::streamsize>(seedBytes.size()));
        }
        // A missing seed file gives an empty byte list, so it fails the comparison like a changed
        // one.
        std::ifstream in(seed, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), seedBytes)
            << seed << " differs; KM_UPDATE_REFERENCES=1 writes it again";
    }
}

} // namespace
