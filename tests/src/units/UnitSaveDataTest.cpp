// The unit record's stream form and the unit section of a save, as bytes: no battle.
#include "src/units/UnitSaveData.h"

#include "gannet/base/GNPoolManager.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kestrelmoor::UnitSaveData;
using Bytes = std::vector<unsigned char>;

// Valid columns are 0 to 7 and rows 0 to 5. The records below use the edges: fullRecord stands on
// the last row, and (7, 5) is the far corner tile.
constexpr int32_t kMapWidth = 8;
constexpr int32_t kMapHeight = 6;

// Every field away from its default.
UnitSaveData fullRecord(int32_t unitId) {
    UnitSaveData record;
    record.unitId = unitId;
    record.templateId = 3;
    record.playerId = 1;
    record.health = 70;
    record.fuel = 40;
    record.ammo = 6;
    record.supplyLoad = 9;
    // No transporter, so the reader checks this record's position against the map; sectionRecords
    // turns one copy into a loaded unit.
    record.transporterId = -1;
    record.fortified = 1;
    record.camouflaged = 1;
    // 300, like the squad id 1200 below, does not fit in one byte, so a field narrowed on the way
    // out or in comes back different.
    record.kills = 300;
    record.column = 4;
    record.row = 5;
    record.rotation = 2;
    record.actionPoints = 3;
    record.attacksLeft = 1;
    record.planeTurns = 2;
    record.unloadsThisTurn = 1;
    record.savedValue = -77;
    record.squadId = 1200;
    record.discoveredByPlayerIds = {0, 1};
    record.excludedReinforcements = {5};
    record.sonarContactTurnsLeft = 2;
    // A flat list of column and row pairs: this one is the two tiles (1, 2) and (3, 4).
    record.sonarPingTiles = {1, 2, 3, 4};
    record.mineRevealed = 1;
    record.ownerIndex = 1;
    record.landed = 1;
    record.reinforcementStartColumn = 1;
    record.reinforcementStartRow = 2;
    record.reinforcementTargetColumn = 3;
    record.reinforcementTargetRow = 4;
    // 1.5 has an exact binary form, so nothing is lost to rounding between writing and comparing.
    record.drawableValue = 1.5f;
    record.drawableInt1 = 11;
    record.drawableInt2 = -12;
    record.attackedThisTurn = true;
    return record;
}

// A live unit, a loaded one and a registry entry whose unit is gone.
std::vector<UnitSaveData> sectionRecords() {
    UnitSaveData loaded = fullRecord(4);
    // Transporter 2 is the unit of the first record in the section.
    loaded.transporterId = 2;
    // A loaded unit has no tile of its own. The reader accepts -1 here only because the
    // transporter is set; the same column in record 0 fails the section.
    loaded.column = loaded.row = -1;
    UnitSaveData gone;
    // The highest id of the three, on the entry without a unit: the counter test depends on this
    // being 6.
    gone.unitId = 6;
    gone.health = UnitSaveData::kGoneHealth;
    return {fullRecord(2), loaded, gone};
}

// Sends each section through a real file in a temporary folder, once out and once in, so the tests
// can compare or spoil the plain bytes between the two steps.
class UnitSaveDataTest : public testing::Test {
protected:
    // The streams come from create() and are not deleted by the tests; the pool pushed here and
    // purged in TearDown brackets each test's pooled objects.
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }

    // Returns the section as the file holds it. The stream is closed before the file is read back,
    // so the bytes compared are the complete output.
    Bytes writtenSection(int32_t version, int32_t counter, const std::vector<UnitSaveData>& records) {
        kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(folder.path("out.bin"));
        kestrelmoor::writeUnitSection({stream, version}, counter, records);
        stream->close();
        EXPECT_FALSE(stream->hasFailed());
        return folder.read("out.bin");
    }
    // Takes the bytes as they are, so a test can pass a shortened or invalid section. The result
    // is false when the section is refused; the map size is what the tile checks measure against.
    bool readSection(const Bytes& bytes, int32_t version, int32_t* counter,
                     std::vector<UnitSaveData>* records) {
        kestrelmoor::DataInputStream* stream =
            kestrelmoor::DataInputStream::create(folder.write("in.bin", bytes));
        return kestrelmoor::readUnitSection({stream, version, kMapWidth, kMapHeight}, counter, records);
    }

    kmtest::TemporaryFolder folder;
};

// Each version is checked in three ways: its bytes against the stored file, its fields after a
// read, and its bytes again after writing what was read. A change of layout that reads and writes
// consistently still fails the first check.
TEST_F(UnitSaveDataTest, GoldenStreamsOfVersionsEightToElevenReadBackFieldForField) {
    // The fuzz seeds of the unit section: the version's offset from 8 as the first byte, then the section.
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/unitsection";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    for (int32_t version = 8; version <= 11; ++version) {
        SCOPED_TRACE(version);
        const Bytes section = writtenSection(version, 6, sectionRecords());
        // The first byte picks the version: 0 for version 8, up to 3 for version 11.
        Bytes seed{static_cast<unsigned char>(version - 8)};
        seed.insert(seed.end(), section.begin(), section.end());
        const std::filesystem::path file = seeds / ("unit-section-v" + std::to_string(version) + ".bin");
        // Only the exact value 1 rewrites the files. The comparison below then reads the file just
        // written and passes, so in such a run it says nothing about whether the layout changed.
        if (update && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(seeds);
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
        // A missing file yields no bytes, which differ from the seed, so an absent reference fails
        // the test instead of being skipped.
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), seed)
            << file << " differs; KM_UPDATE_REFERENCES=1 writes it again";

        int32_t counter = 0;
        std::vector<UnitSaveData> records;
        ASSERT_TRUE(readSection(section, version, &counter, &records));
        // The records are indexed below, so a wrong count has to end the test here.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(counter, 6);
        const UnitSaveData& unit = records[0];
        const UnitSaveData full = fullRecord(2);
        EXPECT_EQ(unit.kills, 300);
        EXPECT_EQ(unit.squadId, 1200);
        EXPECT_EQ(unit.savedValue, -77);
        EXPECT_EQ(unit.discoveredByPlayerIds, full.discoveredByPlayerIds);
        EXPECT_EQ(unit.excludedReinforcements, full.excludedReinforcements);
        EXPECT_EQ(unit.sonarPingTiles, full.sonarPingTiles);
        EXPECT_EQ(unit.reinforcementTargetRow, 4);
        // fullRecord never sets this field; -1 is what has to come back in each version.
        EXPECT_EQ(unit.reserved1, -1);
        // Version 8 restores the drawable's values as 0; the camouflage flag needs version 10.
        EXPECT_FLOAT_EQ(unit.drawableValue, version >= 9 ? 1.5f : 0.0f);
        EXPECT_EQ(unit.drawableInt2, version >= 9 ? -12 : 0);
        // The flag was written as true in all four versions but comes back only from 10 and 11; a
        // read of 8 or 9 gives false.
        EXPECT_EQ(unit.attackedThisTurn, version >= 10);
        EXPECT_EQ(records[1].transporterId, 2);
        EXPECT_TRUE(records[2].isGone());
        // This holds for the older versions too: the fields that version 8 brings back as 0 or
        // false leave its bytes unchanged when they are written again.
        EXPECT_EQ(writtenSection(version, counter, records), section) << "read and written again";
    }
}

// A default record fills exactly kSmallestSize bytes at version 8, and the section adds 8 bytes of
// its own. A change to the record's smallest form has to change the constant with it.
TEST_F(UnitSaveDataTest, TheSmallestRecordTakesTheStatedBytes) {
    UnitSaveData empty;
    const Bytes section = writtenSection(8, 0, {empty});
    EXPECT_EQ(section.size(), 8u + UnitSaveData::kSmallestSize);
}

// Ping tiles are pairs, so of {1, 2, 3} only (1, 2) survives. The odd list does not fail the
// section: the read still succeeds.
TEST_F(UnitSaveDataTest, AnOddPingListDropsItsLoneColumn) {
    UnitSaveData record = fullRecord(1);
    record.sonarPingTiles = {1, 2, 3};
    int32_t counter = 0;
    std::vector<UnitSaveData> records;
    ASSERT_TRUE(readSection(writtenSection(11, 1, {record}), 11, &counter, &records));
    EXPECT_EQ(records[0].sonarPingTiles, (std::vector<int32_t>{1, 2}));
}

// The section states a counter of 3 while its ids are 2, 4 and 6, so the read has to raise it to
// 6. That id belongs to the entry whose unit is gone, so gone entries count as well.
TEST_F(UnitSaveDataTest, TheCounterRisesToTheHighestIdRead) {
    int32_t counter = 0;
    std::vector<UnitSaveData> records;
    ASSERT_TRUE(readSection(writtenSection(11, 3, sectionRecords()), 11, &counter, &records));
    EXPECT_EQ(counter, 6);
}

TEST_F(UnitSaveDataTest, RecordsThatDoNotCheckOutFailTheSectionWithALineNamingThem) {
    // Each case spoils one thing in an otherwise valid section and names the log line expected for
    // it. In the last case the 200 entries give a negative count when the count is read as a
    // signed byte: 200 - 256 = -56.
    const struct {
        const char* name;
        void (*spoil)(std::vector<UnitSaveData>&);
        const char* report;
    } cases[] = {
        {"a repeated id", [](std::vector<UnitSaveData>& r) { r[1].unitId = 2; },
         "record 1 repeats unit id 2"},
        {"a unit left of the map", [](std::vector<UnitSaveData>& r) { r[0].column = -1; },
         "record 0 (unit 2) stands off the map"},
        {"a unit below the map", [](std::vector<UnitSaveData>& r) { r[0].row = kMapHeight; },
         "record 0 (unit 2) stands off the map"},
        {"a sonar contact right of the map",
         [](std::vector<UnitSaveData>& r) { r[0].sonarPingTiles = {1, 2, kMapWidth, 0}; },
         "record 0 (unit 2) names a sonar or reinforcement tile off the map"},
        {"a loaded unit's reinforcement target above the map",
         [](std::vector<UnitSaveData>& r) { r[1].reinforcementTargetRow = -1; },
         "record 1 (unit 4) names a sonar or reinforcement tile off the map"},
        {"a reinforcement start with only its column unset",
         [](std::vector<UnitSaveData>& r) { r[0].reinforcementStartColumn = -1; },
         "record 0 (unit 2) names a sonar or reinforcement tile off the map"},
        {"a negative discovered count",
         [](std::vector<UnitSaveData>& r) { r[0].discoveredByPlayerIds.resize(200); },
         "record 0 of 3 does not read"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh copy for each case, so one case's damage cannot cause the next one's failure.
        std::vector<UnitSaveData> records = sectionRecords();
        test.spoil(records);
        const Bytes bytes = writtenSection(11, 6, records);
        // Capturing starts after the section is written, so the line searched for comes from the
        // read.
        kmtest::LogCapture log;
        int32_t counter = 0;
        std::vector<UnitSaveData> read;
        EXPECT_FALSE(readSection(bytes, 11, &counter, &read));
        EXPECT_NE(log.take().find(test.report), std::string::npos);
    }
    // A loaded unit and a gone entry stand nowhere on the map; (-1, -1) names no sonar or reinforcement tile.
    int32_t counter = 0;
    std::vector<UnitSaveData> records = sectionRecords();
    // An unset pair next to the far corner (7, 5): both pass, whereas column 8 in the cases above
    // fails.
    records[0].sonarPingTiles = {-1, -1, 7, 5};
    records[0].reinforcementStartColumn = records[0].reinforcementStartRow = -1;
    records[0].reinforcementTargetColumn = records[0].reinforcementTargetRow = -1;
    std::vector<UnitSaveData> read;
    EXPECT_TRUE(readSection(writtenSection(11, 6, records), 11, &counter, &read));
}

// Cuts the section at every length from 0 up to one byte short of the whole. No prefix may pass as
// a shorter valid section, even where the cut falls exactly between two records.
TEST_F(UnitSaveDataTest, EveryTruncationOfASectionFailsTheRead) {
    const Bytes whole = writtenSection(11, 6, sectionRecords());
    for (size_t size = 0; size < whole.size(); ++size) {
        int32_t counter = 0;
        std::vector<UnitSaveData> records;
        EXPECT_FALSE(readSection(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), 11,
                                 &counter, &records))
            << size;
    }
}

} // namespace
