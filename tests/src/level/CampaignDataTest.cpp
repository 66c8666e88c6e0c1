// The campaign table the "CAMP" chunk fills: flags as the file codes them, lookups, the faction of a
// campaign and the next campaign of a faction.
#include "LevelFileFixture.h"

#include "src/level/CampaignData.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kestrelmoor;
using testing::HasSubstr;

namespace {

class CampaignDataTest : public kmtest::LevelFileFixture {};

// A level of the faction, or one without players for faction -1.
std::string levelOf(int id, int faction) {
    // levelOf(10, 4) gives id 10 with one player of faction 4. The 1x1 size keeps the description
    // as small as the tests need.
    std::string level = R"({"id": )" + std::to_string(id) + R"(, "width": 1, "height": 1)";
    if (faction >= 0) {
        level += R"(, "players": [{"factionId": )" + std::to_string(faction) + "}]";
    }
    return level + "}";
}

TEST_F(CampaignDataTest, FlagsFollowTheirCodesAndTextsEndAtTheFirstZeroByte) {
    kmtest::Bytes bytes = written(R"({"campaigns": [
        {"id": 1, "openFromStart": 5, "multiplayer": 2, "listed": 1, "nameKey": "T_NAMEXTAIL",
         "imageFrame": "picture"},
        {"id": 2, "openFromStart": 0, "multiplayer": 1, "listed": 0},
        {"id": 1, "unlocksCampaignId": 7, "nameKey": "T_SECOND"}]})");
    // Overwrites the X inside the finished file, so the stored text keeps its full length and only
    // its content ends early. The imageFrame check below shows that reading still continues after
    // all of the text and not after the zero byte.
    bytes.at(offsetOf(bytes, "XTAIL")) = 0;
    load(bytes);
    // The second record with id 1 is kept and counted; lookups by id just do not reach it.
    ASSERT_EQ(CampaignData::getCount(), 3);
    const CampaignData* first = CampaignData::getById(1);
    ASSERT_NE(first, nullptr);
    // Codes, not truth values: openFromStart holds for 0 and not for 5, multiplayer holds for 1
    // and not for 2, and isListed holds for 0 and not for 1. The first and the last therefore run
    // opposite to what their JSON keys suggest.
    EXPECT_FALSE(first->openFromStart) << "lock 5";
    EXPECT_FALSE(first->multiplayer) << "kind 2";
    EXPECT_FALSE(first->isListed()) << "hide 1";
    EXPECT_EQ(first->nameKey, "T_NAME");
    EXPECT_EQ(first->imageFrame, "picture");
    EXPECT_EQ(first->unlocksCampaignId, 0) << "of two equal ids the first wins";
    const CampaignData* second = CampaignData::getById(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->openFromStart);
    EXPECT_TRUE(second->multiplayer);
    EXPECT_TRUE(second->isListed());
    EXPECT_EQ(CampaignData::getById(3), nullptr);
}

TEST_F(CampaignDataTest, WithoutAChunkTheTableIsEmptyAndEveryLookupNull) {
    load(written(R"({"factions": [{"id": 1, "name": "US"}]})"));
    EXPECT_EQ(CampaignData::getCount(), 0);
    for (int id : {0, 1, -1}) {
        EXPECT_EQ(CampaignData::getById(id), nullptr) << id;
        // An id that is not in the table gives -1, the same answer as a campaign without a
        // successor.
        EXPECT_EQ(CampaignData::getNextCampaignId(id), -1) << id;
    }
}

TEST_F(CampaignDataTest, ANegativeCountIsAnErrorOfTheFileThatEndsTheReading) {
    kmtest::Bytes bytes = written(R"({"factions": [{"id": 1, "name": "US"}],
        "campaigns": [{"id": 1, "levels": [)" + levelOf(10, 1) + "]}]}");
    // The count follows the four letters of the chunk tag, hence the offset of 4. The patch
    // changes only those four bytes, so the rest of the file stays as written.
    patchInt(bytes, offsetOf(bytes, "CAMP") + 4, -2);
    kmtest::LogCapture log;
    load(bytes);
    const std::string lines = log.take();
    EXPECT_THAT(lines, HasSubstr("Error: Level data: the campaign count -2 is negative"));
    // Exactly one line: reading on after the bad count could add further errors.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_EQ(CampaignData::getCount(), 0);
    // The level is described inside the campaign, so giving up at the count means that it is not
    // read either.
    EXPECT_EQ(LevelData::getLevelCount(), 0);
}

TEST_F(CampaignDataTest, TheFactionIsThatOfTheFirstPlayerOfTheFirstLevel) {
    load(written(R"({"campaigns": [
        {"id": 1, "levels": [)" + levelOf(10, 4) + "," + levelOf(11, 5) + R"(]},
        {"id": 2, "levels": []},
        {"id": 3, "levels": [)" + levelOf(30, -1) + R"(]}]})"));
    // Campaign 1 takes faction 4 from level 10 and ignores the 5 of level 11. No level at all and
    // a first level without players both give -1.
    const struct {
        int id;
        int faction;
    } cases[] = {{1, 4}, {2, -1}, {3, -1}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(CampaignData::getById(testCase.id)->getFactionId(), testCase.faction) << testCase.id;
    }
    EXPECT_EQ(CampaignData::getFactionId(nullptr), -1);
}

TEST_F(CampaignDataTest, TheNextCampaignIsALaterOneOfTheSameFactionButNeverTheLastRecord) {
    // Table order: 10 (first slot), 1, 2 (multiplayer), 3 (other faction), 4, 5, 6 (empty), 7 (last).
    load(written(R"({"campaigns": [
        {"id": 10, "levels": [)" + levelOf(100, 1) + R"(]},
        {"id": 1, "levels": [)" + levelOf(101, 1) + R"(]},
        {"id": 2, "multiplayer": true, "levels": [)" + levelOf(102, 1) + R"(]},
        {"id": 3, "levels": [)" + levelOf(103, 2) + R"(]},
        {"id": 4, "levels": [)" + levelOf(104, 1) + R"(]},
        {"id": 5, "levels": [)" + levelOf(105, 2) + R"(]},
        {"id": 6, "levels": []},
        {"id": 7, "levels": [)" + levelOf(107, 1) + R"(]}]})"));
    // The position in the table decides, not the id. From campaign 1 the search passes 2, which is
    // multiplayer, and 3, which has faction 2, and stops at 4. Campaign 10 gets -1 although
    // campaign 1 comes later with the same faction, because its record sits in the first slot.
    const struct {
        int id;
        int next;
    } cases[] = {
        {10, -1}, // the first slot has no successor
        {1, 4},   // skips multiplayer and another faction
        {4, -1},  // the only later one of its faction is the last record
        {3, 5},   {5, -1}, {7, -1},
        {2, 4},   // a multiplayer campaign finds the next single-player one of its faction
        {6, -1},  // faction -1: no later campaign without levels but the last
        {99, -1}, // unknown: faction -1 finds nothing
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CampaignData::getNextCampaignId(testCase.id), testCase.next) << testCase.id;
    }
}

TEST_F(CampaignDataTest, PurgeTableLeavesNoRecords) {
    load(written(R"({"campaigns": [{"id": 1}, {"id": 2}]})"));
    ASSERT_EQ(CampaignData::getCount(), 2);
    CampaignData::purgeTable();
    EXPECT_EQ(CampaignData::getCount(), 0);
    EXPECT_EQ(CampaignData::getById(1), nullptr);
    // Emptying a vector usually keeps its memory; a capacity of 0 shows that the storage is given
    // up as well.
    EXPECT_EQ(CampaignData::getAll().capacity(), 0u);
}

} // namespace
