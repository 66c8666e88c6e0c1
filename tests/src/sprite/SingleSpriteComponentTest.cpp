// A unit's plain-frame drawable and the terrain frames of its sprite-tile record: placement, cross-fades,
// lowering and what a new frame stops.
#include "src/sprite/SingleSpriteComponent.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/map/HexTile.h"
#include "src/sprite/SpriteTileComponent.h"
#include "src/units/Unit.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::SingleSpriteComponent;
using kestrelmoor::SpriteTileComponent;
using kestrelmoor::Unit;

// Looks the frame up in the shared cache, so the tests can compare its result with a drawable's
// frame by pointer.
gannet::GNSpriteFrame* frame(const char* name) {
    return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// The units are spawned from view templates, and the helpers reach the two components under test.
// Both casts give null when the unit has no such component, so a template that lacks one shows up
// as a null pointer.
class SingleSpriteComponentTest : public kmtest::UnitViewFixture {
protected:
    static SingleSpriteComponent* drawableOf(Unit* unit) {
        return dynamic_cast<SingleSpriteComponent*>(unit->getDrawable());
    }

    static SpriteTileComponent* spriteTileOf(Unit* unit) {
        return dynamic_cast<SpriteTileComponent*>(unit->getComponentByName("spriteTile"));
    }

    // The position and the two last arguments are the same for each tile, so the type is what
    // decides between the steps. Type 0 serves as a terrain without a mapped frame, which brings
    // back the unit's own frame.
    static kestrelmoor::HexTile* tileOf(int32_t type) { return kestrelmoor::HexTile::create(type, 0, 0, 10, 10); }

    // The y of a sprite standing at its own centre, lowered by the points.
    static float centreY(gannet::GNSprite* sprite, float lowered = 0.0f) {
        // Reads the content size at the time of the call, so it must be called after a frame
        // change: the new frame may have another height and with it another centre.
        return sprite->getContentSize().height * 0.5f - lowered;
    }
};

// The first fade would end at 0.5 s. The second starts at 0.25 s with the same length and so ends
// at 0.75 s. The checks fall at 0.55 s, 0.85 s and 1.35 s to tell the two ends apart.
TEST_F(SingleSpriteComponentTest, ACrossFadeDuringAnotherReusesTheFadeSpriteAndEndsOnTheLastFrame) {
    Unit* tank = spawn(kViewTank);
    SingleSpriteComponent* drawable = drawableOf(tank);
    ASSERT_NE(drawable, nullptr);
    gannet::GNSprite* sprite = drawable->getSprite();
    EXPECT_FLOAT_EQ(sprite->getPositionX(), tank->getContentSize().width * 0.5f) << "a new unit stands centred";
    EXPECT_FLOAT_EQ(sprite->getPositionY(), tank->getContentSize().height * 0.5f);
    EXPECT_EQ(drawable->getFadeSprite(), nullptr) << "made by the first cross-fade";

    drawable->fadeToSpriteFrame(frame("ShipWreck3"), 0.5f);
    gannet::GNSprite* fade = drawable->getFadeSprite();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getParent(), tank);
    runFor(0.25f);
    EXPECT_GT(fade->getOpacity(), 0);
    EXPECT_LT(sprite->getOpacity(), 255);
    // An arbitrary place that the drawable would not choose itself, so any repositioning by the
    // second fade becomes visible.
    fade->setPosition(3.0f, 4.0f);
    drawable->fadeToSpriteFrame(frame("TankWreck"), 0.5f);
    EXPECT_EQ(drawable->getFadeSprite(), fade);
    EXPECT_FLOAT_EQ(fade->getPositionX(), 3.0f) << "the running fade sprite is not moved";
    EXPECT_EQ(fade->getOpacity(), 0) << "the fade starts again";
    // Now at 0.55 s, after the cancelled end of the first fade but before that of the second.
    runFor(0.3f);
    EXPECT_FALSE(sprite->isFrameDisplayed(frame("TankWreck"))) << "not before its own end";
    runFor(0.3f);
    EXPECT_EQ(drawable->getSpriteFrame(), frame("TankWreck"));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("TankWreck")));
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(fade->isVisible());
    runFor(0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("TankWreck"))) << "the first fade's end never comes";
}

// The end of a cross-fade brings a visible unit's sprite back to full opacity. For a unit already
// faded out it must change the frame but leave the sprite transparent and invisible.
TEST_F(SingleSpriteComponentTest, AUnitHiddenByTheFogStaysHiddenThroughACrossFade) {
    Unit* tank = spawn(kViewTank);
    SingleSpriteComponent* drawable = drawableOf(tank);
    tank->fadeOut(0.0f);
    drawable->fadeToSpriteFrame(frame("ShipWreck3"), 0.2f);
    runFor(0.3f);
    EXPECT_TRUE(drawable->getSprite()->isFrameDisplayed(frame("ShipWreck3")));
    EXPECT_EQ(drawable->getSprite()->getOpacity(), 0);
    EXPECT_FALSE(drawable->getSprite()->isVisible());
}

// Going from sand to mud keeps the same frame and must keep the lowering at 6 points, not add
// another 6. Type 0 then raises the sprite again. Without either flag the frame changes but the
// sprite stays at its centre and no fade sprite is made.
TEST_F(SingleSpriteComponentTest, TerrainFramesFollowTheTilesAndSinkOnlyWithTheLowerFlag) {
    struct Step {
        int32_t tile;
        const char* frame;
        // Points below the sprite's centre after the step.
        float lowered;
        // A cross-fade's sprite exists after the step.
        bool faded;
    };
    struct Case {
        const char* name;
        int32_t templateId;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"sinking and animated",
         kViewSinker,
         {{kSand, "ShipWreck3", 6.0f, true}, {kMud, "ShipWreck3", 6.0f, true}, {0, "SpawnEntrance", 0.0f, true}}},
        {"neither flag: cuts in place", kViewPainted, {{kSand, "ShipWreck3", 0.0f, false}, {0, "SpawnEntrance", 0.0f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = spawn(c.templateId);
        SpriteTileComponent* spriteTile = spriteTileOf(unit);
        ASSERT_NE(spriteTile, nullptr);
        SingleSpriteComponent* drawable = drawableOf(unit);
        gannet::GNSprite* sprite = drawable->getSprite();
        EXPECT_EQ(spriteTile->getFrameName(), "SpawnEntrance") << "grass is not mapped";
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.tile);
            spriteTile->updateForTile(tileOf(step.tile), false, 0.3f);
            // Runs longer than the transition of 0.3 s, so the checks see the final frame and
            // position.
            runFor(0.4f);
            EXPECT_EQ(spriteTile->getFrameName(), step.frame);
            EXPECT_TRUE(sprite->isFrameDisplayed(frame(step.frame)));
            EXPECT_FLOAT_EQ(sprite->getPositionY(), centreY(sprite, step.lowered));
            // The fade sprite is kept once it exists, so this stays true for later steps of the
            // animated unit.
            EXPECT_EQ(drawable->getFadeSprite() != nullptr, step.faded);
        }
    }
}

// The move takes 0.4 s and is interrupted at 0.2 s. Setting a frame directly must stop it where it
// is, so running another 0.4 s leaves y unchanged.
TEST_F(SingleSpriteComponentTest, ANewFrameStopsALoweringMoveAndImmediateStepsTakeNoTime) {
    Unit* unit = spawn(kViewSinker);
    SpriteTileComponent* spriteTile = spriteTileOf(unit);
    gannet::GNSprite* sprite = drawableOf(unit)->getSprite();
    spriteTile->updateForTile(tileOf(kSand), false, 0.4f);
    runFor(0.2f);
    const float halfway = sprite->getPositionY();
    drawableOf(unit)->setSpriteFrame(frame("TankWreck"));
    runFor(0.4f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), halfway);

    // The immediate flag overrides the duration of 0.4 s: the frame and the raised position are
    // checked with no time run in between.
    spriteTile->updateForTile(tileOf(0), true, 0.4f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame("SpawnEntrance")));
    EXPECT_FLOAT_EQ(sprite->getPositionY(), centreY(sprite));
    // A null tile is accepted and leaves the unit not lowered.
    spriteTile->updateForTile(nullptr, true, 0.4f);
    EXPECT_FALSE(spriteTile->isLowered());
}

} // namespace
