/*
 * Checks how saves and match files are named, listed, copied and deleted in the writable folder.
 * Each test gets fresh temporary folders, while the level tables are shared by the whole process
 * and are reset after each test. Listing and savegameExists look at slot 0, and the listing takes
 * its level numbers from the loaded campaigns.
 */
#include "src/util/SaveFiles.h"

#include "src/level/LevelData.h"
#include "support/MapFixture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class SaveFilesTest : public testing::Test {
protected:
    void TearDown() override { LevelData::resetAllTablesForTesting(); }

    // Two campaigns that share level 12.
    static void loadCampaigns() {
        kmtest::MapFixture::loadDescription(R"({
          "tiles": [{"key": "grass", "baseCost": 1}],
          "campaigns": [
            {"id": 1, "levels": [{"id": 11, "width": 2, "height": 2}, {"id": 12, "width": 2, "height": 2}]},
            {"id": 2, "levels": [{"id": 12, "width": 2, "height": 2}, {"id": 13, "width": 2, "height": 2}]}
          ]})");
    }

    std::vector<std::string> writableNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folders.writable.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives names in no fixed order, so they are sorted before two
        // listings are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    kmtest::ResourceFolders folders;
};

TEST_F(SaveFilesTest, NamesOfSavesRoundMarkersAndMatchFiles) {
    EXPECT_EQ(getSavegameFileName(12, 0), "level12-0.sav");
    EXPECT_EQ(getSavegameRoundKey(12, 3), "level.save.12-3");
    // Letters, digits, dot, dash and underscore stay; any other byte becomes a percent sign and
    // two hex digits, so a slash cannot lead into another folder and the two bytes of an accented
    // letter give two groups. Dots are escaped only when the id is "." or "..", which is why
    // "../user" keeps them. The percent sign is escaped too, so an escaped text and a literal one
    // stay apart.
    const std::pair<const char*, const char*> matches[] = {
        {"", "match_.sav"},
        {"Ab-9_x.y", "match_Ab-9_x.y.sav"},
        {"../user", "match_..%2Fuser.sav"},
        {"..", "match_%2E%2E.sav"},
        {".", "match_%2E.sav"},
        {"a b%", "match_a%20b%25.sav"},
        {"\xc3\xa9", "match_%C3%A9.sav"},
    };
    for (const auto& [id, name] : matches) {
        EXPECT_EQ(getMatchFileName(id), name) << id;
    }
    EXPECT_EQ(getMatchFilePath(""), folders.writable.path() + "/match_.sav");
    EXPECT_EQ(getMatchFilePath("../user"), folders.writable.path() + "/match_..%2Fuser.sav");
}

TEST_F(SaveFilesTest, ListingFindsSlotZeroSavesCampaignByCampaign) {
    loadCampaigns();
    folders.writable.write("level12-0.sav", "x");
    folders.writable.write("level13-1.sav", "x");
    folders.writable.write("level11-0.sav", "x");
    // Level 12 appears twice because both campaigns contain it. The save of level 13 is in slot 1
    // and is left out.
    EXPECT_EQ(listSavegames(), (std::vector<std::string>{"level11-0.sav", "level12-0.sav", "level12-0.sav"}));
    EXPECT_TRUE(savegameExists(12));
    EXPECT_FALSE(savegameExists(13));
    EXPECT_TRUE(savegameFileExists(13, 1));
}

TEST_F(SaveFilesTest, DeletingAndCopyingTouchOnlyFilesThatExist) {
    folders.writable.write("level12-0.sav", "saved battle");
    folders.writable.write("match_m1.sav", "match");
    const std::vector<std::string> before = writableNames();
    deleteSavegame(14, 0);
    deleteMatchFile("m2");
    deleteWritableFile("../outside.sav");
    // Deleting what is not there must leave the folder as it was, with both existing files in
    // place.
    EXPECT_EQ(writableNames(), before);

    kmtest::TemporaryFolder target;
    copySavegame(12, target.path() + "/");
    copySavegame(14, target.path() + "/");
    EXPECT_EQ(target.read("level12-0.sav"), folders.writable.read("level12-0.sav"));
    // Copying a save that does not exist must not leave an empty file in the target.
    EXPECT_FALSE(std::filesystem::exists(target.path("level14-0.sav")));

    deleteSavegame(12, 0);
    deleteMatchFile("m1");
    EXPECT_TRUE(writableNames().empty());
}

TEST_F(SaveFilesTest, WhatStandsInASavesPlaceIsNoSaveAndIsNotWaitedOn) {
    loadCampaigns();
    // Nothing writes into the FIFO: opened the usual way, it would block for ever.
    ASSERT_EQ(mkfifo(folders.writablePath("level12-0.sav").c_str(), 0600), 0);
    // A folder has the name of a save here, so a check that the path merely exists would wrongly
    // find one.
    std::filesystem::create_directories(folders.writablePath("level13-0.sav"));
    EXPECT_FALSE(savegameExists(12));
    EXPECT_FALSE(savegameExists(13));
    EXPECT_TRUE(listSavegames().empty());
    kmtest::TemporaryFolder target;
    copySavegame(12, target.path() + "/");
    EXPECT_FALSE(std::filesystem::exists(target.path("level12-0.sav")));
}

} // namespace
