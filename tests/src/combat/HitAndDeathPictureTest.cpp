// The resource kit's sample battle, drawn: a tank's hit shows its explosion on the target, and a unit it
// destroys leaves the map, drawn as the ground it stood on. The pictures are kept under drawn/.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/combat/AbstractAttack.h"
#include "src/hud/GlobalHud.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/DrawnOnBlack.h"
#include "support/KitBattleFixture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kestrelmoor;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Pixels of the window, bottom-left origin as the scene's points (the low set draws a point a pixel).
struct PixelBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// How many pixels of the box differ by more than a little in some channel between two pictures.
int changedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const PixelBox& box) {
    int changed = 0;
    for (int y = std::max(box.bottom, 0); y < std::min(box.top, kHeight); ++y) {
        const int row = kHeight - 1 - y;
        for (int x = std::max(box.left, 0); x < std::min(box.right, kWidth); ++x) {
            const size_t at = (static_cast<size_t>(row) * kWidth + static_cast<size_t>(x)) * 4;
            for (size_t channel = 0; channel < 3; ++channel) {
                if (std::abs(a[at + channel] - b[at + channel]) > 8) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return changed;
}

// Where the unit's own sprite is drawn.
PixelBox spriteBox(Unit* unit) {
    gannet::GNSprite* sprite = unit->getDrawable()->getSprite();
    const gannet::GNRect local = sprite->boundingBox();
    const gannet::GNPoint low = unit->convertToWorldSpace(local.origin);
    const gannet::GNPoint high =
        unit->convertToWorldSpace(gannet::GNPoint(local.getMaxX(), local.getMaxY()));
    return {static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x) + 1,
            static_cast<int>(high.y) + 1};
}

class HitAndDeathPictureTest : public kmtest::KitBattleFixture {
protected:
    void SetUp() override {
        KitBattleFixture::SetUp();
        loadSampleLevelForCombat();
    }

    // The sample battle under way with the US tank (2, 8) and a Japanese unit of the template of unit
    // enemyId beside it, and the picture of the battle before that unit came; the tank, or null when the
    // battle does not come about.
    Unit* tankBesideEnemy(int32_t enemyId, Unit** enemy, std::vector<uint8_t>* beforeIt) {
        if (!newBattle(101, setupOf(GameSetup::kSinglePlayer))) {
            return nullptr;
        }
        runBattle();
        runFrames(30);
        GameScene::getGlobalHud()->setVisible(false);
        getGameContext()->setFloat("animation.speed", 1.0f);
        *beforeIt = kmtest::drawnOnBlack(battle.get());
        Unit* tank = Unit::getUnitById(2);
        const int32_t templateId = Unit::getUnitById(enemyId)->getTemplateId();
        *enemy = UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), templateId, 1, 3, 8, 0, nullptr);
        if (!tank || !*enemy || getHexDistance(tank->getColumn(), tank->getRow(), 3, 8) != 1) {
            return nullptr;
        }
        runFrames(2);
        for (Unit* unit : {tank, *enemy}) {
            unit->getContext()->setParent(unit->getPlayer()->getContext());
        }
        return tank;
    }

    void fire(Unit* attacker, Unit* target) {
        CombatTaskData fire(51, attacker, target, false, false, 0, 0);
        attacker->sendTask(&fire);
        ASSERT_NE(attacker->getAttackFor(target), nullptr);
        ASSERT_EQ(attacker->getAttackFor(target)->getTarget(), target) << "the rules let the tank fire";
    }

    static int explosionsOnTheMap() {
        int explosions = 0;
        gannet::GNArray* placed = HexMap::currentMap->getChildren();
        for (uint32_t i = 0; i < placed->count(); ++i) {
            explosions += dynamic_cast<gannet::GNSprite*>(placed->objectAtIndex(i)) ? 1 : 0;
        }
        return explosions;
    }
};

TEST_F(HitAndDeathPictureTest, ATanksHitShowsItsExplosionOnTheTarget) {
    Unit* target = nullptr;
    std::vector<uint8_t> empty;
    Unit* tank = tankBesideEnemy(8, &target, &empty);
    ASSERT_NE(tank, nullptr);
    const PixelBox box = spriteBox(target);
    const std::vector<uint8_t> before = kmtest::drawnOnBlack(battle.get());
    fire(tank, target);
    for (int frame = 0; frame < 60 && target->getHealth() == target->getMaxHealth(); ++frame) {
        runFrames(1);
    }
    ASSERT_LT(target->getHealth(), target->getMaxHealth());
    ASSERT_GT(target->getHealth(), 0) << "the target lives on";
    runFrames(2);
    EXPECT_GE(explosionsOnTheMap(), 1);
    const std::vector<uint8_t> hit = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::keepDrawnPicture("battle_tank_hit", hit, kWidth, kHeight));
    // The explosion covers a good part of the target.
    const int area = (box.right - box.left) * (box.top - box.bottom);
    EXPECT_GT(changedPixels(before, hit, box), area / 10) << "of " << area;
    // And burns out.
    runFrames(60);
    EXPECT_EQ(explosionsOnTheMap(), 0);
}

TEST_F(HitAndDeathPictureTest, ADestroyedUnitIsNoLongerDrawnAndTheGroundItStoodOnShows) {
    // Infantry leaves no wreck: where it stood, the map is drawn as before it came.
    Unit* target = nullptr;
    std::vector<uint8_t> empty;
    Unit* tank = tankBesideEnemy(7, &target, &empty);
    ASSERT_NE(tank, nullptr);
    const PixelBox box = spriteBox(target);
    const int area = (box.right - box.left) * (box.top - box.bottom);
    const std::vector<uint8_t> standing = kmtest::drawnOnBlack(battle.get());
    ASSERT_GT(changedPixels(empty, standing, box), area / 8) << "the unit is drawn";
    target->setHealth(1);
    const int32_t goldBefore = tank->getPlayer()->getGold();
    const gannet::GNRetained<Unit> held(target);
    const gannet::GNRetained<gannet::GNNodeRGBA> sprite(target->getDrawable()->getMainNode());
    fire(tank, target);
    for (int frame = 0; frame < 600 && sprite->isVisible(); ++frame) {
        runFrames(1);
    }
    EXPECT_FALSE(sprite->isVisible()) << "the dead unit's sprite is hidden";
    EXPECT_EQ(Unit::getUnitById(target->getId()), nullptr);
    // The kit's units are worth their price: the kill pays it, and experience with it.
    EXPECT_EQ(tank->getPlayer()->getGold(), goldBefore + target->getTemplate()->price);
    EXPECT_GT(battle->getXpTotal(), 0);
    runFrames(60);
    const std::vector<uint8_t> gone = kmtest::drawnOnBlack(battle.get());
    EXPECT_TRUE(kmtest::keepDrawnPicture("battle_unit_destroyed", gone, kWidth, kHeight));
    EXPECT_LT(changedPixels(empty, gone, box), area / 50) << "of " << area;
}

} // namespace
