// The level file as a whole: reading primitives, chunk order, the named loads through the file lookup,
// and cut, patched and oversized files.
#include "LevelFileFixture.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/FileShortGrid.h"
#include "src/level/LevelData.h"
#include "src/level/LevelFileStream.h"
#include "src/level/TileNameGrid.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;
using testing::HasSubstr;

namespace {

// Several tests here load into tables shared by the whole process, so those that load several
// times clear them between rounds. A round that kept the last one's tile types or levels would
// count them as its own.
class LevelFileTest : public kmtest::LevelFileFixture {};

// One table covers the reading primitives. A check moves its stream forward with every read, so
// the reads in a lambda must follow the order of the bytes beside it.
TEST(LevelFileStreamTest, ValuesPastTheEndReadAsZeroAndStringsStopAtTheirFirstZeroByte) {
    struct Case {
        const char* name;
        kmtest::Bytes bytes;
        std::function<void(LevelFileStream&)> check;
    };
    const Case cases[] = {
        {"int and short",
         {0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x01},
         [](LevelFileStream& in) {
             // Big-endian two's complement: FF FF FF FE is -2, and 80 01 is -32768 + 1 = -32767.
             EXPECT_EQ(in.readBigEndianInt(), -2);
             EXPECT_EQ(in.readSignedShort(), -32767);
             // Six bytes were given and six read. Using up the data exactly already counts as
             // exhausted, with no failed read needed.
             EXPECT_TRUE(in.isExhausted());
         }},
        {"unsigned short",
         {0xFF, 0xFE},
         [](LevelFileStream& in) { EXPECT_EQ(in.readBigEndianShort(), 65534); }},
        {"float bits",
         {0x3F, 0xC0, 0, 0},
         [](LevelFileStream& in) { EXPECT_EQ(in.readBigEndianFloat(), 1.5f); }},
        {"int cut short",
         {0, 0, 1},
         [](LevelFileStream& in) {
             // Three bytes do not make an int, so the result is 0 and not a value built from the
             // bytes present. The leftover bytes are used up as well.
             EXPECT_EQ(in.readBigEndianInt(), 0);
             EXPECT_TRUE(in.isExhausted());
         }},
        {"negative string count reads the count only",
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 5},
         [](LevelFileStream& in) {
             // The count is -1. The string is empty and the stream stands right behind the four
             // count bytes, so the next int is 5.
             EXPECT_EQ(in.readLengthString(), "");
             EXPECT_EQ(in.readBigEndianInt(), 5);
         }},
        {"text up to its zero byte, all bytes consumed",
         {0, 0, 0, 4, 'a', 'b', 0, 'c', 0, 7},
         [](LevelFileStream& in) {
             // The count of 4 covers a, b, the zero byte and c. The text stops at the zero byte,
             // but the stream moves past c, otherwise the next short would not be 7.
             EXPECT_EQ(in.readLengthString(), "ab");
             EXPECT_EQ(in.readSignedShort(), 7);
         }},
        {"string longer than the data",
         {0, 0, 0, 9, 'a', 'b'},
         [](LevelFileStream& in) {
             // Nine bytes are promised and two are there: the two are returned and nothing is
             // left.
             EXPECT_EQ(in.readLengthString(), "ab");
             EXPECT_TRUE(in.isExhausted());
         }},
        {"string count cut short", {0, 0}, [](LevelFileStream& in) { EXPECT_EQ(in.readLengthString(), ""); }},
        {"tag cut short matches nothing",
         {'T', 'I', 'L'},
         [](LevelFileStream& in) { EXPECT_EQ(in.readTag(), ""); }},
        {"flags",
         {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0},
         [](LevelFileStream& in) {
             // A flag takes a whole int, and the three readers judge it differently. The value 2
             // is not one, yet it is not zero either; the last int is 0.
             EXPECT_FALSE(in.readFlagIsOne());
             EXPECT_TRUE(in.readFlagNotZero());
             EXPECT_TRUE(in.readFlagIsZero());
         }},
        {"runs of negative shorts, four at a time and one by one",
         {0xFF, 0xFF, 0x80, 0, 0xFF, 1, 0x90, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xA0, 0, 0, 5, 0xFF, 0xFF},
         [](LevelFileStream& in) {
             // Seven shorts have their top bit set, with low bytes of 0, 1 and FF to show that the
             // top bit alone decides. The run stops in front of 5, which the next read must still
             // find.
             EXPECT_EQ(in.skipNegativeShorts(100), 7u);
             EXPECT_EQ(in.readSignedShort(), 5);
             // A limit of 0 skips nothing although the next short, FF FF, is negative. The call
             // after it then counts that one and stops at the end of the data.
             EXPECT_EQ(in.skipNegativeShorts(0), 0u);
             EXPECT_EQ(in.skipNegativeShorts(100), 1u);
         }},
        {"a run of sixteen and more, broken inside the next sixteen",
         [] {
             kmtest::Bytes bytes;
             // Twenty-one negative shorts fill one group of sixteen and five places of the next.
             // The positive 0x0102 follows, then twelve more negative ones, so the second group
             // has negative shorts on both sides of the break. Counting the negative shorts of
             // that group instead of stopping at the first positive one would give more than 21.
             for (int i = 0; i < 16 + 5; ++i) {
                 bytes.insert(bytes.end(), {0xFF, static_cast<unsigned char>(i)});
             }
             bytes.insert(bytes.end(), {0x01, 0x02});
             for (int i = 0; i < 12; ++i) {
                 bytes.insert(bytes.end(), {0x80, 0});
             }
             return bytes;
         }(),
         [](LevelFileStream& in) {
             EXPECT_EQ(in.skipNegativeShorts(100), 21u);
             EXPECT_EQ(in.readSignedShort(), 0x0102);
             // Twelve shorts are fewer than a full group of sixteen and must still be counted up
             // to the last one.
             EXPECT_EQ(in.skipNegativeShorts(100), 12u);
             EXPECT_TRUE(in.isExhausted());
         }},
        {"a grid read in place, its cells past the end as 0",
         {0x12, 0x34, 0xFF, 0xFE, 0x56},
         [](LevelFileStream& in) {
             // Five bytes hold two whole shorts and one odd byte. Four cells are asked for, so
             // present becomes 2 and the grid has to answer for cells 2 and 3 without touching the
             // bytes.
             size_t present = 0;
             const unsigned char* first = in.takeShorts(4, &present);
             const FileShortGrid grid(nullptr, first, present, 4);
             EXPECT_EQ(present, 2u);
             EXPECT_EQ(grid.size(), 4u);
             EXPECT_EQ((std::vector<uint16_t>{grid[0], grid[1], grid[2], grid[3]}),
                       (std::vector<uint16_t>{0x1234, 0xFFFE, 0, 0}));
             EXPECT_TRUE(in.isExhausted());
             // Being cut differs from being exhausted: here more shorts were wanted than the data
             // held.
             EXPECT_TRUE(in.wasCut());
         }},
        {"a whole grid leaves the stream after it",
         {0, 1, 0, 2, 0, 0, 0, 9},
         [](LevelFileStream& in) {
             size_t present = 0;
             in.takeShorts(2, &present);
             EXPECT_EQ(present, 2u);
             EXPECT_EQ(in.readBigEndianInt(), 9);
             // The two shorts and the int use up all eight bytes, but no read asked for more than
             // there was, so the stream does not count as cut.
             EXPECT_FALSE(in.wasCut());
         }},
        {"shorts in a row past the end read as 0",
         {0x12, 0x34, 0x56},
         [](LevelFileStream& in) {
             // The values start as 7, so a 0 in the result proves that the callback ran for that
             // index too. The odd byte 0x56 yields 0, not 0x5600.
             std::vector<uint16_t> values(3, 7);
             in.readShorts(3, [&](size_t i, uint16_t value) { values[i] = value; });
             EXPECT_EQ(values, (std::vector<uint16_t>{0x1234, 0, 0}));
             EXPECT_TRUE(in.isExhausted());
         }},
        {"a list ends with the data",
         {0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2},
         [](LevelFileStream& in) {
             // The count is 7F FF FF FF, but two ints follow. The list holds those two and is not
             // padded with zeros.
             EXPECT_EQ(in.readIntList(), (std::vector<int>{1, 2}));
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The stream is given a pointer and a length, and the bytes stay in the table for as long
        // as it reads.
        LevelFileStream stream(testCase.bytes.data(), testCase.bytes.size());
        testCase.check(stream);
    }
}

TEST_F(LevelFileTest, NamedLoadsReadTheirFileThroughTheFileLookupAndAMissingFileLoadsAndLogsNothing) {
    const struct {
        const char* file;
        void (*load)();
    } loads[] = {
        {"data/level.dat", &LevelData::loadLevelFile},
        {"data/level_animations.dat", &LevelData::loadAnimationFile},
        {"data/level_units.dat", &LevelData::loadUnitFile},
        {"data/level_tiles.dat", &LevelData::loadTileFile},
    };
    // The same tile chunk is stored under each of the four names. The name therefore picks the
    // file to open and does not limit which chunks may be in it.
    const kmtest::Bytes tiles = fixture("tiles");
    for (const auto& named : loads) {
        SCOPED_TRACE(named.file);
        kmtest::ResourceFolders folders;
        kmtest::LogCapture log;
        // The file does not exist yet at this first call. A missing file must leave the log empty
        // and the tile table at 0.
        named.load();
        EXPECT_EQ(log.take(), "");
        EXPECT_EQ(TileTemplate::getCount(), 0);
        folders.addResource(named.file, std::string(tiles.begin(), tiles.end()));
        named.load();
        EXPECT_EQ(TileTemplate::getCount(), 12);
        // The next round expects a count of 0 before its file exists, so the twelve types have to
        // go.
        resetTables();
    }
}

TEST_F(LevelFileTest, AFileThatCannotBeReadOrIsDamagedGetsOneLineWithTheFileAndTheReason) {
    const kmtest::Bytes level = fixture("level");
    const std::string whole(level.begin(), level.end());
    // An animation chunk is not accepted after a tile chunk, so this order is reported as damage
    // under the tag ANIM.
    const kmtest::Bytes outOfOrder = joined(fixture("tiles"), fixture("animations"));
    const std::string prefix = "Gannet: Error: Level data: ";
    struct Case {
        const char* name;
        // Creates the file and returns its full path, which replaces {path} in the expected line.
        std::function<std::string(const kmtest::ResourceFolders&)> make;
        std::string line;
    };
    const Case cases[] = {
        {"intact", [&](const auto& folders) { return folders.addResource("data/level.dat", whole); }, ""},
        {"cut in a level",
         [&](const auto& folders) {
             return folders.addResource("data/level.dat", whole.substr(0, whole.size() / 2));
         },
         prefix + "data/level.dat is damaged: it ends in the middle of a record\n"},
        {"chunks out of order",
         [&](const auto& folders) {
             return folders.addResource("data/level.dat", std::string(outOfOrder.begin(), outOfOrder.end()));
         },
         prefix + "data/level.dat is damaged: the chunk \"ANIM\" is not expected there\n"},
        {"a FIFO",
         [](const auto& folders) {
             const std::string path = folders.resourcePath("data/level.dat");
             // mkfifo does not create missing folders, so the data folder has to exist first.
             std::filesystem::create_directories(folders.resourcePath("data"));
             // Opening a FIFO for reading normally waits for a writer, and there is none here. The
             // load has to come back with an error instead of hanging.
             mkfifo(path.c_str(), 0600);
             return path;
         },
         prefix + "cannot read data/level.dat: {path}: a FIFO, not a regular file\n"},
        {"too long",
         [](const auto& folders) {
             const std::string path = folders.addResource("data/level.dat", "");
             // One byte over the limit: 64 * 1024 * 1024 = 67108864, plus 1. Growing an empty file
             // by its size avoids building that much text in memory.
             std::filesystem::resize_file(path, LevelData::kMaxFileSize + 1);
             return path;
         },
         prefix + "cannot read data/level.dat: {path}: 67108865 bytes, more than the 67108864 such a file "
                  "may have\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmtest::ResourceFolders folders;
        std::string line = c.line;
        const std::string path = c.make(folders);
        // Lines without the placeholder stay as they are; 6 is the length of "{path}".
        if (const size_t at = line.find("{path}"); at != std::string::npos) {
            line.replace(at, 6, path);
        }
        kmtest::LogCapture log;
        LevelData::loadLevelFile();
        // The whole log is compared, so a second line would fail the test, as would any line for
        // the intact file.
        EXPECT_EQ(log.take(), line);
        resetTables();
    }
}

TEST_F(LevelFileTest, TileChunkAloneReplacesTheTileTableAndLeavesEverythingElse) {
    loadFixtures({"tiles", "units", "level"});
    ASSERT_EQ(TileTemplate::getCount(), 12);
    const int unitTypes = UnitTemplate::getCount();
    const int levels = LevelData::getLevelCount();
    // A file with nothing but two tile types. The table must shrink from 12 to 2, which shows that
    // it is replaced and not added to.
    load(written(R"({"tiles": [{"baseCost": 9}, {"baseCost": 8}]})"));
    EXPECT_EQ(TileTemplate::getCount(), 2);
    EXPECT_EQ(TileTemplate::getById(0)->baseCost, 9);
    EXPECT_EQ(UnitTemplate::getCount(), unitTypes);
    EXPECT_EQ(LevelData::getLevelCount(), levels);
    EXPECT_EQ(CampaignData::getCount(), 4);
    EXPECT_NE(FactionData::getById(1), nullptr);
}

TEST_F(LevelFileTest, ChunksOutOfOrderOrWithAWrongTagEndTheReading) {
    // Without these frames the explosion animation could be skipped for lack of frames, and its
    // absence would say nothing about the chunk order.
    addSpriteFrame("boom_01");
    addSpriteFrame("boom_02");
    const kmtest::Bytes tiles = fixture("tiles");
    kmtest::Bytes wrongTag = tiles;
    // Changes the last letter of the tag, turning TILE into TILX.
    wrongTag[3] = 'X';
    // The accepted order is animations, tiles, units. What was read before the misplaced chunk
    // stays: tiles before animations keep their 12 types, and units before tiles keep their one
    // unit type.
    const struct {
        const char* name;
        kmtest::Bytes bytes;
        int tileTypes;
        int unitTypes;
        bool animation;
    } cases[] = {
        {"tiles then animations", joined(tiles, fixture("animations")), 12, 0, false},
        {"animations then tiles", joined(fixture("animations"), tiles), 12, 0, true},
        {"units then tiles", joined(fixture("units_more"), tiles), 0, 1, false},
        {"TILX", wrongTag, 0, 0, false},
        {"empty", {}, 0, 0, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        load(testCase.bytes);
        EXPECT_EQ(TileTemplate::getCount(), testCase.tileTypes);
        EXPECT_EQ(UnitTemplate::getCount(), testCase.unitTypes);
        EXPECT_EQ(gannet::GNAnimationCache::sharedAnimationCache()->animationByName("explosion") != nullptr,
                  testCase.animation);
        LevelData::resetAllTablesForTesting();
        // The animation cache needs its own purge. The second case puts "explosion" there, and the
        // third expects not to find it.
        gannet::GNAnimationCache::purgeSharedAnimationCache();
    }
}

TEST_F(LevelFileTest, AnimationsGetOneOverTheirFrameRateAndThoseThatCannotPlayAreSkippedWithALogLine) {
    addSpriteFrame("boom_01");
    addSpriteFrame("boom_02");
    kmtest::LogCapture log;
    loadFixtures({"animations"});
    const std::string lines = log.take();
    gannet::GNAnimationCache* cache = gannet::GNAnimationCache::sharedAnimationCache();
    gannet::GNAnimation* explosion = cache->animationByName("explosion");
    ASSERT_NE(explosion, nullptr);
    // The delay is the inverse of the rate, so 0.1 seconds per unit stands for 10 frames a second.
    EXPECT_FLOAT_EQ(explosion->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(explosion->getFrames()->count(), 3u);
    for (const char* skipped : {"frozen", "backwards", "unloaded"}) {
        EXPECT_EQ(cache->animationByName(skipped), nullptr) << skipped;
        EXPECT_THAT(lines, HasSubstr(std::string("animation '") + skipped + "' skipped")) << skipped;
    }
    EXPECT_THAT(lines, HasSubstr("frame 'not_loaded' is not loaded"));
    // An animation with no frames is not treated as one that cannot play: it is stored with a
    // frame count of 0.
    ASSERT_NE(cache->animationByName("empty"), nullptr);
    EXPECT_EQ(cache->animationByName("empty")->getFrames()->count(), 0u);
}

TEST_F(LevelFileTest, HugeCountsEndWithTheDataInsteadOfReadingNothing) {
    const struct {
        const char* name;
        const char* fixture;
        const char* tag;
        int tileTypes;
        int levels;
    } cases[] = {
        {"tile count", "tiles", "TILE", 12, 0},
        {"campaign count", "level", "CAMP", 0, 7},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        kmtest::Bytes bytes = fixture(testCase.fixture);
        // The count follows the four tag bytes, hence the offset of 4. Reading then runs out of
        // data long before the patched count is reached, and the records that were there must
        // remain.
        patchInt(bytes, offsetOf(bytes, testCase.tag) + 4, INT32_MAX);
        load(bytes);
        EXPECT_EQ(TileTemplate::getCount(), testCase.tileTypes);
        EXPECT_EQ(LevelData::getLevelCount(), testCase.levels);
        resetTables();
    }
    // The unit type count: after the tag come two empty lists, the bonus bounds and two skipped fields.
    kmtest::Bytes bytes =
        written(R"({"tiles": [{"baseCost": 1}], "units": {"types": [{"defaultName": "a"}]}})");
    // The tag takes 4 bytes and the fields named above 24, which puts the count at offset 28.
    patchInt(bytes, offsetOf(bytes, "UNIT") + 28, INT32_MAX);
    load(bytes);
    EXPECT_EQ(UnitTemplate::getCount(), 1);
    EXPECT_EQ(UnitTemplate::getById(0)->defaultName, "a");
}

// Reads every cell of the level's grids: they are read in place in the file's bytes, so under the address
// sanitizer each read shows that it stays inside them.
void readEveryCell(const LevelData& level) {
    for (int column = 0; column < level.getWidth(); ++column) {
        for (int row = 0; row < level.getHeight(); ++row) {
            // Cells lost to a cut read as 0, so the check also holds for a level whose grid is
            // incomplete.
            EXPECT_GE(level.getTileType(column, row), 0);
            for (const auto& layer : level.getLayers()) {
                // A layer may have no tile names, in which case the pointer is null.
                if (const TileNameGrid* names = layer->getTileNames()) {
                    // The name itself does not matter here; the read is the check.
                    names->getName(column, row);
                }
            }
        }
    }
}

TEST_F(LevelFileTest, GridsReadFromAFileKeepItsBytesAfterTheLoad) {
    loadFixtures({"tiles", "units"});
    const kmtest::Bytes level = fixture("level");
    kmtest::ResourceFolders folders;
    folders.addResource("data/level.dat", std::string(level.begin(), level.end()));
    // The loader reads the file on its own, so no buffer of this test keeps the bytes alive for
    // the levels.
    LevelData::loadLevelFile();
    const LevelData* loaded = LevelData::getLevelById(102);
    ASSERT_NE(loaded, nullptr);
    // The first argument is the column. Cells (0, 1) and (1, 0) hold different types, so swapping
    // column and row would show.
    EXPECT_EQ(loaded->getTileType(0, 1), 1);
    EXPECT_EQ(loaded->getTileType(1, 0), 4);
    ASSERT_FALSE(loaded->getLayers().empty());
    EXPECT_EQ(LevelData::getLevelById(101)->getLayers().at(0)->getTileNames()->getName(0, 0), "water");
}

TEST_F(LevelFileTest, EveryCutOfAFileLoadsWhatLiesBeforeTheCut) {
    const kmtest::Bytes whole = fixture("level");
    int previousLevels = 0;
    // The loop includes length 0, an empty file, and the full size, the intact file.
    for (size_t length = 0; length <= whole.size(); ++length) {
        LevelData::resetAllTablesForTesting();
        kmtest::LogCapture log;
        // The levels keep reading their grids after the caller's bytes are gone.
        LevelData::loadData(kmtest::Bytes(whole.begin(), whole.begin() + static_cast<long>(length)).data(),
                            length);
        // One more byte may complete a level but must not lose one that a shorter cut already
        // gave.
        EXPECT_GE(LevelData::getLevelCount(), previousLevels) << length;
        previousLevels = LevelData::getLevelCount();
        for (int id : {101, 102, 103, 201, 202, 302}) {
            if (const LevelData* level = LevelData::getLevelById(id)) {
                readEveryCell(*level);
            }
        }
    }
    EXPECT_EQ(previousLevels, 7);
}

TEST_F(LevelFileTest, AMapSizeOutsideOneTo1024EndsTheReadingAndKeepsWhatWasRead) {
    // The range is 1 to 1024: two values lie below it and one just above.
    for (int width : {0, -3, 1025}) {
        SCOPED_TRACE(width);
        kmtest::Bytes bytes = fixture("level");
        // The text "level_102" is 9 bytes long and the width comes right behind it.
        patchInt(bytes, offsetOf(bytes, "level_102") + 9, width);
        kmtest::LogCapture log;
        load(bytes);
        EXPECT_THAT(log.take(), HasSubstr("Error: Level data: level 102 has a map of"));
        // Reading stops at level 102. Level 101 lies before it and stays, while the levels after
        // it are not reached.
        EXPECT_EQ(LevelData::getLevelCount(), 1);
        EXPECT_NE(LevelData::getLevelById(101), nullptr);
        EXPECT_EQ(LevelData::getLevelById(102), nullptr);
        ASSERT_EQ(CampaignData::getCount(), 1);
        // The campaign being read at that moment is kept, with the ids of its finished levels and
        // without 102.
        EXPECT_EQ(CampaignData::getById(1)->levelIds, std::vector<int>{101});
        EXPECT_EQ(FactionData::getById(1)->name, "US");
        resetTables();
    }
}

} // namespace
