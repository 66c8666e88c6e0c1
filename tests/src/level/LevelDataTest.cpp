// Levels, their layers and the level list, and the campaign table the same chunk fills.
#include "LevelFileFixture.h"

#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/level/LevelLayer.h"
#include "src/level/TileNameGrid.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitTemplate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class LevelDataTest : public kmtest::LevelFileFixture {
protected:
    void SetUp() override {
        // Has to come before the loading, since it empties the tables that the fixtures fill.
        LevelFileFixture::SetUp();
        kmtest::LogCapture quiet;
        loadFixtures({"tiles", "units", "level"});
    }

    // Pass only ids that the loaded fixtures hold, since the result is a reference and cannot
    // stand for a missing level.
    static const LevelData& level(int id) {
        const LevelData* found = LevelData::getLevelById(id);
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
};

TEST_F(LevelDataTest, LaterTilesLayersOnlyMarkTheOverlayGridWithTheirPosition) {
    const LevelData& level102 = level(102);
    // The later tiles layer does not become an entry of its own; it shows only through the overlay
    // grid.
    ASSERT_EQ(level102.getLayers().size(), 1u);
    EXPECT_NE(level102.getLayers()[0]->getTileNames(), nullptr);
    EXPECT_TRUE(level102.getUnitPlacements().empty());
    // The last two cells lie outside the 2x2 map and read as tile type 0 and overlay -1. The 3 is
    // the marking layer's position, not a tile type.
    const struct {
        int column;
        int row;
        int tileType;
        int overlay;
    } cells[] = {{0, 1, 1, 3}, {1, 1, 2, -1}, {0, 0, 3, -1}, {1, 0, 4, 3}, {2, 0, 0, -1}, {0, -1, 0, -1}};
    for (const auto& cell : cells) {
        EXPECT_EQ(level102.getTileType(cell.column, cell.row), cell.tileType)
            << cell.column << "," << cell.row;
        EXPECT_EQ(level102.getOverlayLayer(cell.column, cell.row), cell.overlay)
            << cell.column << "," << cell.row;
    }
    EXPECT_EQ(level(101).getOverlayLayer(0, 0), -1);
}

TEST_F(LevelDataTest, FrameGridsNameMissingFramesEmptyAndNegativeOnesZero) {
    const TileNameGrid* grid = level(101).getLayers().at(0)->getTileNames();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getColumnCount(), 4);
    EXPECT_EQ(grid->getRowCount(), 3);
    // Rows as written, top first: "water grass - 9", "rock - 0 1", "water water rock 7".
    const char* expected[3][4] = {
        {"water", "water", "rock", "rock"}, {"rock", "0", "water", "grass"}, {"water", "grass", "0", ""}};
    // Row 0 is the last line as written, so the rows run upwards. Numbers turn into frame names: 0
    // reads water, 1 grass and 7 rock, while 9 has no frame and reads as empty. A dash reads as
    // the text 0.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(grid->getName(column, row), expected[row][column]) << column << "," << row;
        }
    }
    // One column past the end and a negative row give the same empty text as a missing frame, so
    // the name alone cannot tell them apart.
    EXPECT_EQ(grid->getName(4, 0), "");
    EXPECT_EQ(grid->getName(0, -1), "");
}

TEST_F(LevelDataTest, SpriteLayersFindTheirFramesInTheSheetNamedLikeTheLayer) {
    const std::vector<LayerSprite>* sprites = level(101).getLayers().at(1)->getSprites();
    ASSERT_NE(sprites, nullptr);
    ASSERT_EQ(sprites->size(), 2u);
    // The sheet follows an entry of another tag, which holds only its tag.
    EXPECT_EQ((*sprites)[0].frameName, "hut");
    // A sprite without a frame stays in the list with an empty name, so positions in the list do
    // not shift.
    EXPECT_EQ((*sprites)[1].frameName, "");
    // A layer has either tile names or sprites; the getter of the other kind gives null, which
    // callers have to check.
    EXPECT_EQ(level(101).getLayers().at(0)->getSprites(), nullptr);
    EXPECT_EQ(level(101).getLayers().at(1)->getTileNames(), nullptr);
    EXPECT_EQ(level(101).getLayers().at(1)->getLayerValue(), 0);
}

TEST_F(LevelDataTest, TagsZeroOrOneMakeATutorial) {
    EXPECT_TRUE(level(101).isTutorial());
    EXPECT_FALSE(level(102).isTutorial());
    EXPECT_FALSE(level(103).isTutorial());
}

TEST_F(LevelDataTest, TheFirstLevelOfAnIdIsFoundAndUnlocksFollowTheCampaignFlags) {
    // Level 101 is listed by campaigns 1 and 3 and counts twice among the 7. The lookup gives the
    // record of campaign 1, as the first row below shows.
    EXPECT_EQ(LevelData::getLevelCount(), 7);
    EXPECT_EQ(level(101).getAnalyticsName(), "level_101");
    EXPECT_EQ(LevelData::getLevelById(999), nullptr);
    // In campaign 1 only the first level starts unlocked, in campaign 2 both levels do.
    const struct {
        int id;
        bool unlocked;
        int campaignId;
    } cases[] = {{101, true, 1}, {102, false, 1}, {103, false, 1},
                 {201, true, 2}, {202, true, 2},  {302, false, 3}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(level(testCase.id).isUnlockedFromStart(), testCase.unlocked) << testCase.id;
        EXPECT_EQ(level(testCase.id).getCampaignId(), testCase.campaignId) << testCase.id;
    }
}

TEST_F(LevelDataTest, CampaignsListTheirLevelsAndKnowTheLastOne) {
    ASSERT_EQ(CampaignData::getCount(), 4);
    EXPECT_EQ(CampaignData::getById(1)->levelIds, (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(CampaignData::getById(3)->levelIds, (std::vector<int>{101, 302}));
    EXPECT_TRUE(CampaignData::getById(4)->levelIds.empty());
    EXPECT_EQ(CampaignData::getById(5), nullptr);
    EXPECT_TRUE(level(103).isLastLevelOfCampaign());
    EXPECT_FALSE(level(102).isLastLevelOfCampaign());
    EXPECT_TRUE(level(202).isLastLevelOfCampaign());

    // Each "CAMP" chunk makes a new table; the level list grows.
    kmtest::LogCapture quiet;
    loadFixtures({"level"});
    EXPECT_EQ(CampaignData::getCount(), 4);
    // The second load adds its 7 records behind the first 7, so every id is now in the list at
    // least twice.
    EXPECT_EQ(LevelData::getLevelCount(), 14);

    CampaignData::purgeTable();
    EXPECT_EQ(CampaignData::getCount(), 0);
    // The level itself is still found, but without its campaign record it cannot be the last one,
    // so the answer is false.
    EXPECT_FALSE(level(103).isLastLevelOfCampaign());
}

TEST_F(LevelDataTest, UnloadAllLeavesNoLevelsUnitTypesOrTileTypesButKeepsFactionsAndCampaigns) {
    LevelData::unloadAll();
    EXPECT_EQ(LevelData::getLevelCount(), 0);
    EXPECT_EQ(UnitTemplate::getCount(), 0);
    EXPECT_EQ(TileTemplate::getCount(), 0);
    EXPECT_NE(FactionData::getById(1), nullptr);
    // The campaign records outlive their levels, so a level id from before the unloading no longer
    // finds a level.
    EXPECT_EQ(CampaignData::getCount(), 4);
}

} // namespace
