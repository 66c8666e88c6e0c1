/*
 * Checks the saved form of a recorded turn by writing it in versions 8 to 11, reading it back and
 * altering bytes at computed places. Most tests start from sampleTurn and pass through the
 * fixture's written and read, which use files in a temporary folder. Integers are stored with the
 * highest byte first, and both intAt and the altered counts depend on that. The offsets are sums
 * of field sizes, so a change to the layout or to the sample turn has to be carried into them and
 * into the stored seeds.
 */
#include "src/players/RecorderSaveRecord.h"

#include "gannet/base/GNPoolManager.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

using Bytes = std::vector<unsigned char>;

// The map the sample turn's places lie on.
constexpr int32_t kMapColumns = 16;
constexpr int32_t kMapRows = 12;

RecordedAction action(int32_t type, int32_t unitId) {
    RecordedAction made;
    made.type = type;
    made.unitId = unitId;
    return made;
}

// The value tells rotations of one unit apart, which the compaction test needs to see which one
// survives.
RecordedAction rotation(int32_t unitId, int32_t value) {
    RecordedAction made = action(1, unitId);
    made.value = value;
    return made;
}

// A turn with one record of each kind of field: a hidden move step, a rotation, a transporter placed with
// two loaded units, a paid build, a surrender, a transformation; two units and an empty registry entry.
RecorderSaveRecord sampleTurn() {
    RecorderSaveRecord turn;
    turn.recordingPlayerId = 1;
    RecordedAction move = action(0, 4);
    move.column = 3;
    move.row = 7;
    move.squadId = 2;
    move.visible = false;
    RecordedAction cargo = action(19, 9);
    cargo.templateId = 12;
    cargo.playerId = 1;
    // Each loaded unit takes two values, so two units make a list of four.
    cargo.values = {10, 3, 11, 3};
    RecordedAction build = action(20, 12);
    build.otherId = 4;
    build.flag = true;
    build.amount = 150;
    RecordedAction surrender = action(22, -1);
    surrender.playerId = 1;
    surrender.secondReserved = -1;
    turn.actions = {move, rotation(4, 5), cargo, build, surrender};
    // All eight bytes differ, so a lost or swapped byte changes the number that is read back.
    turn.randomState = 0x0123456789ABCDEFull;
    turn.spawnCount = 4;
    RecordedTransform transform;
    transform.unitId = 5;
    transform.oldTemplateId = 6;
    transform.newTemplateId = 7;
    transform.transformationIndex = 1;
    transform.resultingUnitId = 13;
    transform.needsTargetTile = true;
    turn.transforms = {transform};
    UnitSaveData tank;
    tank.unitId = 4;
    tank.templateId = 0;
    tank.playerId = 1;
    tank.column = 3;
    tank.row = 7;
    tank.health = 40;
    UnitSaveData empty;
    empty.unitId = 5;
    // A health of -1 is what marks the registry entry as empty.
    empty.health = -1;
    // Copied once the tank is filled in, so only the id and the owner differ. A field set on the
    // tank after this line would not reach the neutral unit.
    UnitSaveData neutral = tank;
    neutral.unitId = 6;
    neutral.playerId = -1;
    turn.snapshot = {tank, empty, neutral};
    return turn;
}

class RecorderSaveRecordTest : public testing::Test {
protected:
    // The stream create functions return pointers that no test deletes, so each test runs inside a
    // pool of its own. TearDown purges it before the fixture, and with it the temporary folder, is
    // destroyed.
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { gannet::GNPoolManager::purgePoolManager(); }

    Bytes written(const RecorderSaveRecord& record, int32_t version) {
        DataOutputStream* stream = DataOutputStream::create(folder.path("out.bin"));
        record.write({stream, version});
        // The stream has to be closed before its file is read. The failure check comes after the
        // close so that it covers the whole write.
        stream->close();
        EXPECT_FALSE(stream->hasFailed());
        return folder.read("out.bin");
    }
    bool read(const Bytes& bytes, int32_t version, RecorderSaveRecord* record) {
        return record->read({DataInputStream::create(folder.write("in.bin", bytes)), version, kMapColumns, kMapRows});
    }

    kmtest::TemporaryFolder folder;
};

// Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more does not
// overflow a signed int. The bytes 00 00 00 96 give 150, and four bytes of FF give -1. The caller
// must leave four bytes from the offset on.
int32_t intAt(const Bytes& bytes, size_t offset) {
    return static_cast<int32_t>(uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
                                uint32_t(bytes[offset + 2]) << 8 | uint32_t(bytes[offset + 3]));
}

TEST_F(RecorderSaveRecordTest, TheFuzzSeedsAreTheSampleTurnInVersionsEightToEleven) {
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/recordersection";
    const char* update = std::getenv("KM_UPDATE_REFERENCES");
    for (const int32_t version : {8, 9, 10, 11}) {
        // The harness's first byte picks the version.
        Bytes seedBytes = {static_cast<unsigned char>(version)};
        const Bytes section = written(sampleTurn(), version);
        seedBytes.insert(seedBytes.end(), section.begin(), section.end());
        const std::filesystem::path seed = seeds / ("turn-v" + std::to_string(version) + ".bin");
        // Only the value 1 rewrites the seeds. The comparison below still runs afterwards, on the
        // file just written.
        if (update && std::strcmp(update, "1") == 0) {
            std::filesystem::create_directories(seeds);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete when it is opened again for reading.
            std::ofstream(seed, std::ios::binary)
                .write(reinterpret_cast<const char*>(seedBytes.data()), static_cast<std::streamsize>(seedBytes.size()));
        }
        // A missing seed reads as no bytes and therefore fails the comparison instead of being
        // passed over.
        std::ifstream in(seed, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), seedBytes)
            << seed << " differs; KM_UPDATE_REFERENCES=1 writes it again";
    }
}

TEST_F(RecorderSaveRecordTest, SaveLoadSaveIsByteIdenticalInEveryVersion) {
    for (const int32_t version : {8, 9, 10, 11}) {
        const Bytes once = written(sampleTurn(), version);
        RecorderSaveRecord loaded;
        ASSERT_TRUE(read(once, version, &loaded)) << version;
        EXPECT_EQ(written(loaded, version), once) << version;
        EXPECT_EQ(loaded.actions, sampleTurn().actions);
        EXPECT_EQ(loaded.randomState, 0x0123456789ABCDEFull);
        // Versions 8 and 9 do not store the transformation, so it is lost on loading. The bytes
        // still match, because the second write leaves it out as well.
        EXPECT_EQ(loaded.transforms.size(), version >= 10 ? 1u : 0u);
        ASSERT_EQ(loaded.snapshot.size(), 3u);
        EXPECT_EQ(loaded.snapshot[1].health, -1) << "an empty registry entry stays marked";
        EXPECT_EQ(loaded.snapshot[2].playerId, -1) << "a neutral owner reads back as -1";
    }
}

TEST_F(RecorderSaveRecordTest, VersionNineHasNoTransformListAfterTheSpawnCount) {
    RecorderSaveRecord turn = sampleTurn();
    // With no actions the parts before the lists have a fixed length: 4 + 4 + 8 + 4 = 20 bytes.
    turn.actions.clear();
    const Bytes nine = written(turn, 9);
    const Bytes ten = written(turn, 10);
    // Player id, action count, random state, spawn count: then the snapshot count in version 9.
    EXPECT_EQ(intAt(nine, 20), 3);
    EXPECT_EQ(intAt(ten, 20), 1);
    // The transformation list, and the flag each of the three unit records gains in version 10.
    EXPECT_EQ(ten.size() - nine.size(), 4u + RecordedTransform::kSize + 3u);
}

TEST_F(RecorderSaveRecordTest, TwoLoadedUnitsAreWrittenAsAListOfFour) {
    RecorderSaveRecord turn;
    turn.actions = {sampleTurn().actions[2]};
    const Bytes bytes = written(turn, 11);
    // Player id and count, then the record's fixed part.
    const size_t listAt = 8 + RecordedAction::kSmallestSize - 4;
    EXPECT_EQ(intAt(bytes, listAt), 4);
    EXPECT_EQ(intAt(bytes, listAt + 4), 10);
    // The count takes 4 bytes and the first three values 12, so the fourth value starts 16 bytes
    // after the count.
    EXPECT_EQ(intAt(bytes, listAt + 16), 3);
}

TEST_F(RecorderSaveRecordTest, OnlyTheLastOfConsecutiveRotationsOfOneUnitIsKept) {
    struct Case {
        const char* name;
        std::vector<RecordedAction> actions;
        std::vector<RecordedAction> kept;
    };
    // Only neighbours in the list are merged, and only for the same unit. Rotations of units 4, 5
    // and 4 all stay, since the one of unit 5 separates the other two.
    const Case cases[] = {
        {"three rotations", {rotation(4, 1), rotation(4, 2), rotation(4, 3)}, {rotation(4, 3)}},
        {"a move step between", {rotation(4, 1), action(0, 4), rotation(4, 3)},
         {rotation(4, 1), action(0, 4), rotation(4, 3)}},
        {"two units", {rotation(4, 1), rotation(5, 2), rotation(4, 3)},
         {rotation(4, 1), rotation(5, 2), rotation(4, 3)}},
        {"runs after a move", {action(0, 4), rotation(4, 1), rotation(4, 2), action(0, 4)},
         {action(0, 4), rotation(4, 2), action(0, 4)}},
    };
    for (const Case& testCase : cases) {
        // The compaction changes the list in place, so it works on a copy of the constant case.
        std::vector<RecordedAction> actions = testCase.actions;
        RecorderSaveRecord::compactRotations(&actions);
        EXPECT_EQ(actions, testCase.kept) << testCase.name;
    }
}

TEST_F(RecorderSaveRecordTest, OnlyAByteOfOneReadsTrue) {
    RecorderSaveRecord turn;
    turn.actions = {action(9, 4)};
    Bytes bytes = written(turn, 11);
    // The 8 bytes of player id and action count come first, then 44 bytes of the record. The flag
    // follows directly after the visible byte.
    const size_t visibleAt = 8 + 44;
    for (const unsigned char value : {0, 1, 2, 0xFF}) {
        bytes[visibleAt] = value;
        bytes[visibleAt + 1] = value;
        RecorderSaveRecord loaded;
        // Bytes such as 2 and 0xFF do not fail the read; they simply read as false.
        ASSERT_TRUE(read(bytes, 11, &loaded));
        EXPECT_EQ(loaded.actions[0].visible, value == 1) << int(value);
        EXPECT_EQ(loaded.actions[0].flag, value == 1) << int(value);
    }
}

// A match file comes from another device: a count is checked against the bytes left, and a file that
// ends early is refused instead of read as zeros.
TEST_F(RecorderSaveRecordTest, CountsTheFileCannotHoldAndShortFilesAreRefused) {
    const Bytes whole = written(sampleTurn(), 11);
    RecorderSaveRecord loaded;
    // Starts with an empty file and stays below the full size, so every length tried is too short.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        EXPECT_FALSE(read(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), 11, &loaded)) << cut;
    }
    struct Case {
        const char* name;
        size_t offset;
        int32_t count;
    };
    // Five records with their empty lists, 16 bytes for the four cargo values, then 12 for the
    // random state and the spawn count.
    const size_t transformsAt = 8 + 5 * RecordedAction::kSmallestSize + 16 + 12;
    // The cargo is the third record and both before it have empty lists, so its count is the last
    // four bytes of three smallest records. The snapshot count follows the transformation count
    // and the one transformation.
    const Case cases[] = {
        {"actions", 4, 0x7FFFFFFF},
        {"negative actions", 4, -1},
        {"cargo list", 8 + 3 * RecordedAction::kSmallestSize - 4, 1 << 20},
        {"transforms", transformsAt, 1000},
        {"snapshot", transformsAt + 4 + RecordedTransform::kSize, 1 << 16},
    };
    for (const Case& testCase : cases) {
        // Each case starts from the intact bytes, so a refusal comes from its own count alone.
        Bytes bytes = whole;
        for (int shift = 0; shift < 4; ++shift) {
            // Stores the count with its highest byte first, using shifts of 24, 16, 8 and 0. The
            // count -1 becomes four bytes of FF.
            bytes[testCase.offset + static_cast<size_t>(shift)] =
                static_cast<unsigned char>(static_cast<uint32_t>(testCase.count) >> (24 - 8 * shift));
        }
        EXPECT_FALSE(read(bytes, 11, &loaded)) << testCase.name;
    }
}

} // namespace
