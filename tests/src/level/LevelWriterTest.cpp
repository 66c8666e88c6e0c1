// The level writer's own rules: errors name the place of a bad description, short forms write the same
// bytes as long ones, and the same description always gives the same bytes.
#include "LevelFileFixture.h"

#include "tools/level_writer/LevelWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using testing::HasSubstr;

namespace {

// Runs both steps, parse and then write, and returns the message of whichever fails first, or an
// empty string when both succeed. The caller therefore need not know which step refuses a
// description. The fixtures directory goes along as the second argument, so that a file named in a
// description, such as tiles.json under namesFrom, is found there.
std::string writeOrError(const std::string& json, std::string* bytes = nullptr) {
    Json::Value description;
    std::string error;
    if (!levelwriter::parseDescription(json, &description, &error)) {
        return error;
    }
    std::string written;
    if (!levelwriter::writeLevelFile(description, std::string(KM_TEST_SOURCE_DIR) + "/fixtures/levels",
                                     &written, &error)) {
        return error;
    }
    // Reached only after both steps succeeded; on an error the caller's string keeps what it held
    // before. The error cases pass no pointer, because they look only at the message.
    if (bytes) {
        *bytes = written;
    }
    return "";
}

// Wraps the fields of one level in the smallest description that can hold it: one campaign with
// one level. The argument is a run of JSON members without outer braces, so level(R"("layers":
// [])") becomes {"campaigns": [{"levels": [{"layers": []}]}]}.
std::string level(const std::string& fields) {
    return R"({"campaigns": [{"levels": [{)" + fields + "}]}]}";
}

// One message comes back for each description, so a case should hold a single mistake, or at least
// the one that is met first. Two of the layer cases form a pair: with the same rows, "sea land"
// and "sea", the missing tile name is reported while no names are loaded. Once tiles.json supplies
// the names, the check gets as far as the row that is one column short.
TEST(LevelWriterTest, BadDescriptionsAreRefusedWithTheirPlace) {
    // The large numbers sit at the edges of integer types. 4294967296 is 2^32, one more than 32
    // bits can hold, and 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were
    // forced into a signed 64-bit integer. The message has to show it as it was written.
    const struct {
        std::string json;
        const char* error;
    } cases[] = {
        {R"({"tiles": [{"baseCots": 1}]})", "description.tiles[0]: unknown field 'baseCots'"},
        {R"({"tilez": []})", "unknown field 'tilez'"},
        {R"({"tiles": [{"baseCost": "one"}]})", "tiles[0].baseCost: an integer is needed"},
        {R"({"tiles": [{"baseCost": 4294967296}]})", "is outside"},
        {R"({"tiles": [{"baseCost": 18446744073709551615}]})", "18446744073709551615 is outside"},
        {R"({"tiles": [{"baseCost": 1.5}]})", "an integer is needed"},
        {R"({"tiles": [{"key": "a"}, {"key": "a"}]})", "the name 'a' is given twice"},
        {R"({"units": {"types": [{"unitCategory": "UNIT_CAT_NONE"}]}})",
         "no unit category is named 'UNIT_CAT_NONE'"},
        {R"({"units": {"types": [{"components": [{"kind": "laser"}]}]}})",
         "no component kind is named 'laser'"},
        {R"({"units": {"types": [{"components": [{"kind": "dealer", "dealerPairs": [], "dealerTemplateIds": []}]}]}})",
         "not both"},
        {R"({"sprites": [{"tag": "SSHTX"}]})", "a tag has four characters"},
        {level(R"("layers": [{"name": "Tiles", "rows": ["sea land", "sea"]}])"), "no tile is named 'sea'"},
        {R"({"namesFrom": ["tiles.json"], "campaigns": [{"levels": [{"layers": [{"name": "Tiles", "rows": ["sea land", "sea"]}]}]}]})",
         "rows[1]: the map has 2 columns"},
        {level(R"("width": 2, "height": 2, "layers": [{"name": "Tiles", "rows": ["0 0"]}])"),
         "the map has 2 rows"},
        {level(R"("layers": [{"name": "Tiles", "rows": ["0 70000"]}])"), "'70000': 70000 is outside"},
        {level(R"("layers": [{"name": "decor", "rows": ["palm"]}])"), "no frame of this layer's sheet"},
        {level(
             R"("width": 2, "height": 2, "layers": [{"name": "Units", "units": [{"column": 2, "row": 0}]}])"),
         "units[0].column: 2 is outside 0 to 1"},
        {level(
             R"("width": 2, "height": 2, "layers": [{"name": "Units", "units": [{"column": 1, "row": 0}, {"column": 1, "row": 0}]}])"),
         "another unit stands on this tile"},
        {level(
             R"("width": 1, "height": 1, "layers": [{"name": "Units", "units": [{"column": 0, "row": 0, "templateId": -1}]}])"),
         "templateId: -1 is outside 0 to 32767"},
        {level(R"("width": 1, "height": 1, "layers": [{"name": "decor", "kind": 1, "sprites": []}])"),
         "kind 0 is a layer of sprites"},
        {level(R"("layers": [])"), "give width and height, or a layer with rows"},
        {level(R"("width": 1, "height": 1, "sixIntRecords": [[1, 2, 3, 4, 5, 6, 7]])"), "at most 6 values"},
        {R"({"namesFrom": ["missing.json"]})", "cannot read"},
        {R"({"tiles": [], "tiles": []})", "Duplicate key"},
    };
    for (const auto& testCase : cases) {
        // The expected text is only a part of the message, so a case can pin the place, the reason
        // or both without repeating the whole wording. The description is printed on failure
        // because the cases have no names.
        EXPECT_THAT(writeOrError(testCase.json), HasSubstr(testCase.error)) << testCase.json;
    }
}

// Both forms go through the same parser and writer and only the bytes are compared, so the long
// form documents what the short one stands for. Frames without numbers count from 0. The factor
// for "B" lands at index 1 because B is the second category, which gives [0, 0.5]. Rows supply the
// width and height, here 2 by 2, and a record of [7] is filled up with zeros to six values.
TEST(LevelWriterTest, ShortFormsWriteTheBytesOfTheirLongForms) {
    const struct {
        std::string shortForm;
        std::string longForm;
    } cases[] = {
        {R"({"sprites": [{"sheet": "s", "frames": ["a", "b"]}]})",
         R"({"sprites": [{"tag": "SSHT", "sheet": "s", "frames": [[0, "a"], [1, "b"]]}]})"},
        {R"({"units": {"types": [{"components": [{"kind": "animation", "frames": ["a"]}]}]}})",
         R"({"units": {"types": [{"components": [{"kind": 2, "frames": [{"name": "a", "value1": 0}]}]}]}})"},
        {R"({"units": {"types": [{"canCapture": true, "isCapturable": false}]}})",
         R"({"units": {"types": [{"flags": ["Can Capture"]}]}})"},
        {R"({"units": {"types": [{"components": [{"kind": "dealer", "dealerTemplateIds": [4, 9]}]}]}})",
         R"({"units": {"types": [{"components": [{"kind": "dealer", "dealerPairs": [[1, 4], [1, 9]]}]}]}})"},
        {R"({"units": {"categories": ["A", "B"], "types": [{"components": [{"kind": "attack", "damageFactors": {"B": 0.5}}]}]}})",
         R"({"units": {"categories": ["A", "B"], "types": [{"components": [{"kind": "attack", "damageFactors": [0, 0.5]}]}]}})"},
        {R"({"tiles": [{"blocksFire": true, "isElevated": false}]})", R"({"tiles": [{"blocksFire": 1}]})"},
        {R"({"campaigns": [{"openFromStart": true, "listed": false}]})", R"({"campaigns": [{"listed": 1}]})"},
        {level(R"("layers": [{"name": "Tiles", "rows": ["1 2", "3 4"]}])"),
         level(
             R"("width": 2, "height": 2, "layers": [{"name": "Tiles", "kind": 1, "rows": [" 1   2", "3 4 "]}])")},
        {level(R"("width": 1, "height": 1, "sixIntRecords": [[7]], "triggers": [{"params": [1]}])"),
         level(
             R"("width": 1, "height": 1, "sixIntRecords": [[7, 0, 0, 0, 0, 0]], "triggers": [{"type": 0, "params": [1, 0, 0, 0, 0, 0]}])")},
    };
    for (const auto& testCase : cases) {
        std::string shortBytes;
        std::string longBytes;
        // Both writes must succeed before the comparison means anything: if both forms were
        // refused, the two strings would stay empty and compare equal.
        ASSERT_EQ(writeOrError(testCase.shortForm, &shortBytes), "") << testCase.shortForm;
        ASSERT_EQ(writeOrError(testCase.longForm, &longBytes), "") << testCase.longForm;
        EXPECT_EQ(shortBytes, longBytes) << testCase.shortForm;
    }
}

TEST(LevelWriterTest, TheSameDescriptionAlwaysGivesTheSameBytes) {
    std::string first;
    std::string second;
    std::string error;
    const std::string path = std::string(KM_TEST_SOURCE_DIR) + "/fixtures/levels/level.json";
    ASSERT_TRUE(levelwriter::writeLevelFileFromPath(path, &first, &error)) << error;
    ASSERT_TRUE(levelwriter::writeLevelFileFromPath(path, &second, &error)) << error;
    EXPECT_EQ(first, second);
    // Equal outputs could still be equally wrong, so the four-byte tags at both ends are checked
    // too. The closing tag is padded with a space to four characters.
    EXPECT_EQ(first.compare(0, 4, "SPRT"), 0);
    EXPECT_EQ(first.compare(first.size() - 4, 4, "END "), 0);
}

// The check runs in one direction: each .dat file in the fixture directory needs a seed of the
// same name with the same bytes, while further seeds in the corpus are not looked at.
TEST(LevelWriterTest, TheFuzzSeedsAreTheLevelFilesOfTheFixtures) {
    const auto read = [](const std::filesystem::path& path) {
        // Binary mode keeps the bytes as they are on platforms that translate line ends. A file
        // that cannot be opened reads as an empty string, so a missing seed shows up as a
        // difference from its fixture.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::filesystem::path seeds = std::string(KM_TEST_SOURCE_DIR) + "/../fuzz/corpus/levelfile";
    // Counts the files that were really compared. Without it, a wrong or empty fixture directory
    // would let the loop run zero times and the test pass.
    int compared = 0;
    for (const auto& fixture : std::filesystem::directory_iterator(KM_LEVEL_FIXTURE_DIR)) {
        if (fixture.path().extension() != ".dat") {
            continue;
        }
        ++compared;
        EXPECT_EQ(read(seeds / fixture.path().filename()), read(fixture.path()))
            << fixture.path().filename() << ": copy the level files of " << KM_LEVEL_FIXTURE_DIR << " to "
            << seeds;
    }
    EXPECT_GE(compared, 5);
}

} // namespace
