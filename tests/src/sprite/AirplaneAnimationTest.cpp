// An aircraft's look: the shadow's two factors, take-off and landing with and without animation, the bob,
// and the shadow's alpha as drawn.
#include "src/sprite/AirplaneAnimation.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/sprite/AirplaneShadowModifier.h"
#include "src/units/Unit.h"
#include "support/DrawnOnBlack.h"
#include "support/PlaceholderMapFrames.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::AirplaneAnimation;
using kestrelmoor::Unit;

class AirplaneAnimationTest : public kmtest::UnitViewFixture {
protected:
    void SetUp() override {
        UnitViewFixture::SetUp();
        kmtest::addSizedFrame("SpawnEntranceShadow", 20.0f, 20.0f);
    }

    // The lookup goes by component name, and the cast gives null when the unit has no such
    // component.
    static AirplaneAnimation* animationOf(Unit* unit) {
        return dynamic_cast<AirplaneAnimation*>(unit->getComponentByName("airplane_animation"));
    }

    // Drives the animation through the unit's tasks, as the game would, and not by calling the
    // component. The seconds travel packed in the task's first parameter; 0 asks for a change
    // without a fade.
    static void send(Unit* unit, int32_t taskId, float seconds = 0.0f) {
        kestrelmoor::TaskData task(taskId, kestrelmoor::taskParamFromFloat(seconds), 0);
        unit->sendTask(&task);
    }

    static float spriteY(Unit* unit) { return unit->getDrawable()->getSprite()->getPositionY(); }
    // The height of the sprite's centre when it stands on the ground, half its own height. In
    // flight it hangs 16 above that.
    static float groundY(Unit* unit) { return unit->getDrawable()->getSprite()->getContentSize().height * 0.5f; }
};

TEST_F(AirplaneAnimationTest, TheShadowIsTheProductOfItsFadeAndItsHeight) {
    Unit* flyer = spawn(kViewFlyer);
    AirplaneAnimation* animation = animationOf(flyer);
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->getShadowSprite(), nullptr);
    EXPECT_EQ(animation->getShadowSprite()->getZOrder(), -1);
    struct Case {
        uint8_t fade, height, shadow;
    };
    // The shadow's opacity is fade x height / 255 with the fraction cut off: 128 x 100 / 255 =
    // 50.2 gives 50, and 200 x 95 / 255 = 74.5 gives 74, not 75.
    const Case cases[] = {{255, 100, 100}, {255, 255, 255}, {128, 100, 50}, {0, 104, 0}, {200, 95, 74}};
    for (const Case& c : cases) {
        animation->getShadowFade()->setOpacity(c.fade);
        animation->getShadowHeight()->setOpacity(c.height);
        EXPECT_EQ(animation->getShadowSprite()->getOpacity(), c.shadow) << int(c.fade) << " x " << int(c.height);
    }
}

TEST_F(AirplaneAnimationTest, AtSpeedZeroTakeOffAndLandingJumpAndADestroyedOneDoesNotFade) {
    Unit* flyer = spawn(kViewFlyer);
    AirplaneAnimation* animation = animationOf(flyer);
    flyer->getContext()->setFloat("animation.speed", 0.0f);
    // This task lands the flyer. At speed 0 no time has to pass: the checks follow directly, with
    // the sprite on the ground and the shadow's height factor at its full 255, against 100 in
    // flight.
    send(flyer, kestrelmoor::kAircraftChangedTask);
    EXPECT_TRUE(animation->isLanded());
    EXPECT_FLOAT_EQ(spriteY(flyer), groundY(flyer));
    EXPECT_EQ(animation->getShadowHeight()->getOpacity(), 255);
    send(flyer, kestrelmoor::kTakeOffTask);
    EXPECT_FLOAT_EQ(spriteY(flyer), groundY(flyer) + 16.0f);
    EXPECT_EQ(animation->getShadowHeight()->getOpacity(), 100);
    send(flyer, kestrelmoor::kCombatDeathTask);
    // Half a second goes by so that a fade, had one been started, would show in the opacities.
    runFor(0.5f);
    EXPECT_EQ(flyer->getDrawable()->getSprite()->getOpacity(), 255);
    EXPECT_EQ(animation->getShadowFade()->getOpacity(), 255);
}

TEST_F(AirplaneAnimationTest, AnimatedTakeOffClimbsThenBobsWithinItsOwnHalfPeriod) {
    Unit* flyer = spawn(kViewFlyer);
    AirplaneAnimation* animation = animationOf(flyer);
    // The half period differs between aircraft, so only its range of 0.45 to 0.54 seconds can be
    // checked. The small margin allows for float rounding at the upper end.
    EXPECT_GE(animation->getHoverDuration(), 0.45f);
    EXPECT_LE(animation->getHoverDuration(), 0.54f + 1e-6f);
    flyer->getContext()->setFloat("animation.speed", 1.0f);
    send(flyer, kestrelmoor::kAircraftChangedTask);
    runFor(1.1f);
    EXPECT_FLOAT_EQ(spriteY(flyer), groundY(flyer)) << "landed";
    send(flyer, kestrelmoor::kTakeOffTask);
    runFor(0.5f);
    // Sent in the middle of the climb. The landing has to stop the climb, otherwise both would
    // move the sprite and it would not end on the ground.
    send(flyer, kestrelmoor::kAircraftChangedTask);
    runFor(1.05f);
    EXPECT_NEAR(spriteY(flyer), groundY(flyer), 0.01f) << "a landing cuts the climb short";
    send(flyer, kestrelmoor::kTakeOffTask);
    runFor(1.05f);
    const float top = spriteY(flyer);
    // The climb has just ended and the bob may have begun, hence the wider tolerance.
    EXPECT_NEAR(top, groundY(flyer) + 16.0f, 0.3f);
    runFor(animation->getHoverDuration());
    EXPECT_GT(spriteY(flyer), top + 1.0f) << "bobbing up after the climb";

    // Hidden while hovering: the shadow stays clear through the pulse.
    send(flyer, kestrelmoor::kBecameHiddenTask, 0.0f);
    runFor(1.0f);
    // Hiding takes the fade factor to 0, so the product stays 0 however the hover pulse moves the
    // height factor.
    EXPECT_EQ(animation->getShadowSprite()->getOpacity(), 0);
    send(flyer, kestrelmoor::kBecameVisibleTask, 0.0f);
    runFor(0.1f);
    EXPECT_GE(animation->getShadowSprite()->getOpacity(), 90);
}

TEST_F(AirplaneAnimationTest, TheShadowIsDrawnWithTheComputedAlpha) {
    Unit* flyer = spawn(kViewFlyer);
    AirplaneAnimation* animation = animationOf(flyer);
    // Landing sets the height factor itself, so it comes before the two factors are set by hand.
    // They give 128 x 200 / 255 = 100.4, cut to 100.
    animation->setLandedImmediately(true);
    animation->getShadowFade()->setOpacity(128);
    animation->getShadowHeight()->setOpacity(200);
    gannet::GNSprite* shadow = animation->getShadowSprite();
    ASSERT_EQ(shadow->getOpacity(), 100);
    // Drawn alone over white: the placeholder frame's colour mixed with white by the shadow's alpha.
    shadow->retain();
    shadow->removeFromParentAndCleanup(false);
    shadow->setPosition(40.0f, 40.0f);
    gannet::GNLayerColor* white = gannet::GNLayerColor::create({255, 255, 255, 255}, 480.0f, 320.0f);
    const std::vector<uint8_t> over = kmtest::drawnOnBlack([&] {
        white->visit();
        shadow->visit();
    });
    // The second drawing at full opacity yields the frame's own colour, which the expected mix is
    // computed from.
    shadow->setOpacity(255);
    const std::vector<uint8_t> full = kmtest::drawnOnBlack([&] {
        white->visit();
        shadow->visit();
    });
    shadow->release();
    // The shadow's centre is at (40, 40) counted from the bottom, while the rows are counted from
    // the top: row 279 of 480 pixels with four bytes each.
    const size_t at = (static_cast<size_t>(319 - 40) * 480 + 40) * 4;
    for (size_t channel = 0; channel < 3; ++channel) {
        // Mixes white and the frame's colour at 100/255. A channel that is 0 at full opacity
        // should read 255 - 100 = 155; the tolerance of 2 covers rounding to whole bytes.
        const float expected = 255.0f + (static_cast<float>(full[at + channel]) - 255.0f) * 100.0f / 255.0f;
        EXPECT_NEAR(over[at + channel], expected, 2.0f) << channel;
    }
}

} // namespace
