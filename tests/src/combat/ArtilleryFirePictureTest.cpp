// The resource kit's sample battle with its US artillery firing at a Japanese tank two tiles away, the
// kit's explosions on the tank's impact points, read back from the headless context and compared with a
// stored picture.
#include "gannet/base/GNArray.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/util/Random.h"
#include "src/menus/SpriteSheets.h"
#include "src/combat/AbstractAttack.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/GameScene.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/KitBattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class ArtilleryFirePictureTest : public kmtest::KitBattleFixture {
protected:
    void SetUp() override {
        KitBattleFixture::SetUp();
        loadSampleLevelForCombat();
    }
};

TEST_F(ArtilleryFirePictureTest, TheArtillerysShellsExplodeOnTheTanksImpactPoints) {
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFrames(30);
    // The sample level's US artillery at (1, 7); a Japanese tank two tiles to its right.
    Unit* artillery = Unit::getUnitById(3);
    ASSERT_NE(artillery, nullptr);
    ASSERT_EQ(artillery->getPlayer(), activePlayer());
    const int32_t jpTank = Unit::getUnitById(8)->getTemplateId();
    Unit* tank = UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), jpTank, 1, 3, 7, 0, nullptr);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(getHexDistance(1, 7, tank->getColumn(), tank->getRow()), 2);
    ASSERT_GE(tank->getImpactPointCount(), 3);
    runFrames(2);
    for (Unit* unit : {artillery, tank}) {
        unit->getContext()->setParent(unit->getPlayer()->getContext());
    }
    getGameContext()->setFloat("animation.speed", 1.0f);
    // The damage's bonus draw shows in the tank's health bar.
    mvutil::setRandomSeed(mvutil::defaultRandom(), 1);

    CombatTaskData fire(51, artillery, tank, false, false, 0, 0);
    artillery->sendTask(&fire);
    AbstractAttack* shelling = artillery->getAttackFor(tank);
    ASSERT_NE(shelling, nullptr);
    ASSERT_EQ(shelling->getTarget(), tank) << "the rules let the artillery fire";
    // The damage comes with the next step; then the three explosions follow each other a quarter of their
    // length apart, and all three burn.
    for (int frame = 0; frame < 60 && tank->getHealth() == tank->getMaxHealth(); ++frame) {
        runFrames(1);
    }
    ASSERT_LT(tank->getHealth(), tank->getMaxHealth());
    runFrames(9);
    int32_t explosions = 0;
    gannet::GNArray* placed = HexMap::currentMap->getChildren();
    for (uint32_t i = 0; i < placed->count(); ++i) {
        explosions += dynamic_cast<gannet::GNSprite*>(placed->objectAtIndex(i)) ? 1 : 0;
    }
    EXPECT_EQ(explosions, 3);
    GameScene::getGlobalHud()->setVisible(false);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_artillery_fire", pixels, 480, 320, 2));
}

} // namespace
