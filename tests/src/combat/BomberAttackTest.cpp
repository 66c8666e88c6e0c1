/*
 * Checks a bomber's attack run in time and space: the flight out towards the target and back, the
 * moments its bombs show, and what an early stop leaves behind. bomberNextTo sets an enemy tank
 * and a factory-made bomber 120 points apart, bombingOf fetches the attack, and each test starts
 * the run and steps the clock with runFor. Positions, layers, opacity or window pixels are then
 * compared at chosen moments. The expected seconds belong to the animation speed of 1 that SetUp
 * puts in the game context.
 */
#include "src/combat/BomberAttack.h"

#include "src/object/Float.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "src/units/UnitFactory.h"
#include "support/CombatFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::BomberAttack;
using kestrelmoor::Unit;

class BomberAttackTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    }

    // A bomber of the type from the factory, 120 points right of an enemy tank.
    Unit* bomberNextTo(int32_t type, Unit** target) {
        *target = armedUnit(kTankType, enemy, 3, 4);
        Unit* bomber = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), type, 0, 5, 4, 0,
                                                                              nullptr);
        // EXPECT, since gtest's ASSERT macros need a function that returns void; a null bomber
        // goes back to the caller, whose own ASSERT_NE ends the test.
        EXPECT_NE(bomber, nullptr);
        if (bomber) {
            // With the game's context as parent the unit can reach game keys such as
            // animation.speed.
            bomber->getContext()->setParent(kestrelmoor::getGameContext());
            // A level distance of 120 keeps the sums easy: 90 percent of it is 108 points to the
            // left, and nothing vertical comes from the target's place.
            bomber->setPosition((*target)->getPosition().x + 120.0f, (*target)->getPosition().y);
        }
        return bomber;
    }
    static BomberAttack* bombingOf(Unit* unit) {
        // Null if the attack in slot 0 is of another class.
        return dynamic_cast<BomberAttack*>(attackOf(unit, 0));
    }
};

TEST_F(BomberAttackTest, ABomberFliesNinetyPercentOfTheWayAboveItsTargetAndBack) {
    Unit* target = nullptr;
    Unit* bomber = bomberNextTo(kBomberType, &target);
    ASSERT_NE(bomber, nullptr);
    BomberAttack* attack = bombingOf(bomber);
    ASSERT_NE(attack, nullptr) << "the factory gives a bombing run's unit a bomber attack";
    EXPECT_FLOAT_EQ(attack->getAttackDuration(bomber, target, true), 3.0f);
    EXPECT_FLOAT_EQ(attack->getAttackDuration(bomber, target, false), 0.0f);

    const gannet::GNPoint home = bomber->getPosition();
    attack->startAttackAnimation(bomber, target, true, true);
    EXPECT_EQ(bomber->getLayer(), BomberAttack::kRunLayer);
    // Half of the 3 seconds, plus 1/120 s so that the sample is not taken short of the turning
    // point. 0.9 x 120 gives the 108 points; the 25 points up come on top.
    runFor(1.5f + 1.0f / 120.0f);
    EXPECT_NEAR(bomber->getPosition().x, home.x - 108.0f, 0.5f);
    EXPECT_NEAR(bomber->getPosition().y, home.y + 25.0f, 0.5f);
    runFor(1.6f);
    EXPECT_NEAR(bomber->getPosition().x, home.x, 0.5f);
    EXPECT_NEAR(bomber->getPosition().y, home.y, 0.5f);
    EXPECT_EQ(bomber->getLayer(), BomberAttack::kFlyingLayer) << "a run without fire ends with its return flight";
}

TEST_F(BomberAttackTest, BombsFallAtTheirDelaysAndTheReturnTakesTheLastOnesWait) {
    cacheAnimation("bombs", 3);
    Unit* target = nullptr;
    Unit* bomber = bomberNextTo(kDropperType, &target);
    ASSERT_NE(bomber, nullptr);
    BomberAttack* attack = bombingOf(bomber);
    // Index 2 is the last bomb looked at here; the three delays lie 0.3 s apart.
    ASSERT_NE(attack->getBombSprite(2), nullptr);
    EXPECT_FLOAT_EQ(BomberAttack::bombDelay(0, 1.0f), 0.375f);
    EXPECT_FLOAT_EQ(BomberAttack::bombDelay(1, 1.0f), 0.675f);
    EXPECT_FLOAT_EQ(BomberAttack::bombDelay(2, 1.0f), 0.975f);

    attack->startAttackAnimation(bomber, target, true, true);
    // 0.36 s is just short of the first delay of 0.375 s. Another 0.05 s makes 0.41 s, past the
    // first bomb but well before the second at 0.675 s.
    runFor(0.36f);
    EXPECT_EQ(attack->getBombSprite(0)->getOpacity(), 0) << "not yet";
    runFor(0.05f);
    EXPECT_EQ(attack->getBombSprite(0)->getOpacity(), 255);
    EXPECT_EQ(attack->getBombSprite(1)->getOpacity(), 0);
    runFor(3.0f);
    EXPECT_EQ(bomber->getLayer(), BomberAttack::kFlyingLayer);
    EXPECT_EQ(attack->getBombSprite(2)->getParent(), nullptr);
}

TEST_F(BomberAttackTest, StoppedInFlightTheBomberIsHomeOnItsFlyingLayer) {
    Unit* target = nullptr;
    Unit* bomber = bomberNextTo(kBomberType, &target);
    ASSERT_NE(bomber, nullptr);
    const gannet::GNPoint home = bomber->getPosition();
    BomberAttack* attack = bombingOf(bomber);
    attack->startAttackAnimation(bomber, target, true, true);
    // Short of the turning point at 1.5 s, so the bomber is still on its way out. The stop has to
    // put it home at once, as no frame runs before the checks.
    runFor(0.7f);
    attack->stopAttackAnimation();
    EXPECT_FLOAT_EQ(bomber->getPosition().x, home.x);
    EXPECT_FLOAT_EQ(bomber->getPosition().y, home.y);
    EXPECT_EQ(bomber->getLayer(), BomberAttack::kFlyingLayer);
    runFor(1.0f);
    EXPECT_FLOAT_EQ(bomber->getPosition().x, home.x) << "nothing moves it afterwards";
}

TEST_F(BomberAttackTest, HalfWayThroughTheRunTheBomberIsDrawnAtItsDivePoint) {
    Unit* target = nullptr;
    Unit* bomber = bomberNextTo(kBomberType, &target);
    ASSERT_NE(bomber, nullptr);
    // A solid sprite, drawn at the bomber's place in the window.
    kestrelmoor::SingleSpriteComponent* drawable = kestrelmoor::SingleSpriteComponent::create(bomber, "Grass1", "");
    ASSERT_NE(drawable, nullptr);
    bomber->addComponent(drawable);
    bomber->setDrawable(drawable);
    // Both units move but stay 120 points apart, so the dive point is (240 - 108, 120 + 25) =
    // (132, 145).
    bomber->setPosition(240.0f, 120.0f);
    target->setPosition(120.0f, 120.0f);
    // Draws the bomber anew on each call, so the same check works before and during the run. Index
    // 1 of the pixel is its green value.
    const auto drawnAt = [bomber](float x, float y) {
        return kmtest::windowPixelAt(kmtest::drawnOnBlack(bomber), static_cast<int>(x), static_cast<int>(y));
    };
    ASSERT_GT(drawnAt(240.0f, 120.0f)[1], 100) << "the sprite's green before the run";

    bombingOf(bomber)->startAttackAnimation(bomber, target, true, true);
    runFor(1.5f + 1.0f / 120.0f);
    EXPECT_GT(drawnAt(132.0f, 145.0f)[1], 100) << "at the dive point, 108 left and 25 up";
    EXPECT_LT(drawnAt(240.0f + 31.0f, 120.0f)[1], 20) << "gone from home";
}

} // namespace
