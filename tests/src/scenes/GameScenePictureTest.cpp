// A new battle on the resource kit's sample level as the battle scene shows it after its first frames,
// read back from the headless context and compared with a stored picture.
#include "src/scenes/GameScene.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "src/app/SpriteSheets.h"
#include "src/level/LevelData.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class GameScenePictureTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The kit in the low resolution set, its own frames only.
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
    }
};

TEST_F(GameScenePictureTest, ANewBattleOnTheSampleLevelLooksAsStored) {
    // The battle's sheets, as its loading scene loads them.
    for (const SpriteSheetEntry& sheet : getBattleSpriteSheets(0)) {
        ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
    }
    LevelData::resetAllTablesForTesting();
    LevelData::loadTileFile();
    LevelData::loadUnitFile();
    LevelData::loadLevelFile();

    // The aircraft's bob draws from the cosmetic generator: the same start whatever ran before.
    mvutil::setRandomSeed(kestrelmoor::cosmeticRandom(), 1);
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    EXPECT_EQ(Unit::getUnitRegistry().size(), 12u);
    runBattle();
    runFrames(30);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_new_sample_level", pixels, 480, 320, 2));
    // The first side's turn: its units upright and drawn, the other side's under the fog not.
    int32_t drawnUnits = 0;
    for (const auto& entry : Unit::getUnitRegistry()) {
        Unit* unit = entry.second;
        const bool own = unit->getPlayer() == activePlayer();
        EXPECT_FLOAT_EQ(unit->getRotation(), -10.0f) << entry.first;
        EXPECT_EQ(unit->getDrawable()->getMainNode()->isVisible(), own || !unit->getTile()->isUnseen(unit))
            << entry.first;
        drawnUnits += unit->getDrawable()->getMainNode()->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(drawnUnits, 6) << "the six US units; the six JP units lie under the fog";
}

} // namespace
