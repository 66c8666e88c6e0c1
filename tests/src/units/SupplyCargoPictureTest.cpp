// A battle of the test types with a loaded transporter showing its cargo and a truck supplying a damaged
// tank, its crates half-way over, read back from the headless context and compared with a stored picture.
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitSupplyable.h"
#include "support/BattleFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class SupplyCargoPictureTest : public kmtest::BattleFixture {
protected:
    // The crates fly in frames drawn while the battle runs.
    bool needsGLContext() const override { return true; }
};

TEST_F(SupplyCargoPictureTest, ALoadedTransporterShowsItsCargoAndCratesFlyOntoTheDamagedTank) {
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFrame(frames->spriteFrameByName("TileSelectionTarget"), "USCargoTank");
    kmtest::BattleLevel level;
    loadBattleLevels({level});
    ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* transporter = factory->spawnUnit(Unit::nextUnitId(), kTransporter, 0, 2, 2, 0, nullptr);
    ASSERT_NE(transporter, nullptr);
    Unit* cargo = factory->spawnUnitOrLoad(Unit::nextUnitId(), kTank, 0, -1, -1, 0, transporter->getId(), -1);
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(transporter->getTransportComponent()->getLoadedUnits(), (std::vector<Unit*>{cargo}));
    Unit* truck = factory->spawnUnit(Unit::nextUnitId(), kTruck, 0, 4, 3, 0, nullptr);
    Unit* tank = factory->spawnUnit(Unit::nextUnitId(), kTank, 0, 5, 3, 0, nullptr);
    ASSERT_TRUE(truck && tank);
    tank->setHealth(30);
    runFrames(2);
    getGameContext()->setFloat("animation.speed", 1.0f);

    UnitInteractionTaskData supply(kSupplyTask, truck, tank);
    truck->sendTask(&supply);
    // The supply starts on the next frame; then the crates are well into their first hop.
    runFrames(18);
    auto* effect = dynamic_cast<UnitSupplyable*>(truck->getComponentByName("supplyable"));
    ASSERT_NE(effect, nullptr);
    int32_t flying = 0;
    for (int32_t i = 0; i < UnitSupplyable::kSpriteCount; ++i) {
        flying += effect->getSprite(i) && effect->getSprite(i)->getParent() ? 1 : 0;
    }
    EXPECT_EQ(flying, 6);
    EXPECT_EQ(truck->getSupplyComponent()->getSupplyLoad(), 9);
    // The map and its units without the HUD over them.
    kestrelmoor::GameScene::getGlobalHud()->setVisible(false);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::matchesReference("battle_supply_cargo", pixels, 480, 320, 2));
}

} // namespace
