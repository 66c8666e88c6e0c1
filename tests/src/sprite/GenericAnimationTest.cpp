// The looping decorations on a unit's main sprite: where they sit, what a destruction fades, and names
// the animation cache lacks.
#include "src/sprite/GenericAnimation.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "support/LogCapture.h"
#include "support/UnitViewFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using kestrelmoor::GenericAnimation;

class GenericAnimationTest : public kmtest::UnitViewFixture {};

// Decorations are children of the drawable's sprite, so the drawable is created and set on the
// unit before the first one is added.
TEST_F(GenericAnimationTest, DecorationsSitOnTheMainSpriteAndOnlyTheFirstFadesAtTheDestruction) {
    // Comes before the calls to addAnimation, which need the name TestDeath to be known.
    addTestDeathAnimation();
    kmtest::TestUnit* unit = kmtest::TestUnit::create(kViewTank, nullptr, kGroundLayer);
    auto* drawable = kestrelmoor::SingleSpriteComponent::create(unit, "SpawnEntrance", "");
    ASSERT_NE(drawable, nullptr);
    unit->addComponent(drawable);
    unit->setDrawable(drawable);
    GenericAnimation* generic = GenericAnimation::create(unit, 0, "generic_animation");
    ASSERT_NE(generic, nullptr);
    unit->addComponent(generic);
    kmtest::LogCapture log;
    generic->addAnimation("TestDeath", 3, 4);
    // Placed between two valid names to show that a missing animation is logged and skipped
    // without stopping later additions. The next decoration therefore has index 1, which the check
    // for x = -2 relies on.
    generic->addAnimation("NoSuchAnimation", 1, 1);
    generic->addAnimation("TestDeath", -2, 7);
    generic->addAnimation("TestDeath", 0, 0);
    EXPECT_THAT(log.take(), testing::HasSubstr("NoSuchAnimation"));
    ASSERT_EQ(generic->getSprites().size(), 3u) << "the missing one is left out";
    gannet::GNSprite* first = generic->getSprites()[0].get();
    EXPECT_EQ(first->getParent(), drawable->getSprite());
    EXPECT_FLOAT_EQ(first->getPositionX(), 3.0f) << "in the main sprite's own space";
    EXPECT_FLOAT_EQ(first->getPositionY(), 4.0f);
    EXPECT_FLOAT_EQ(generic->getSprites()[1]->getPositionX(), -2.0f);

    // The unit has to be running for the fade started by the death task to advance during runFor.
    unit->onEnter();
    kestrelmoor::TaskData destroyed(kestrelmoor::kCombatDeathTask, 0, 0);
    unit->sendTask(&destroyed);
    runFor(0.25f);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_EQ(first->numberOfRunningActions(), 0u) << "its loop stopped";
    // The other decorations keep full opacity and their one looping action, although they show the
    // same animation as the first.
    for (size_t i = 1; i < generic->getSprites().size(); ++i) {
        EXPECT_EQ(generic->getSprites()[i]->getOpacity(), 255);
        EXPECT_EQ(generic->getSprites()[i]->numberOfRunningActions(), 1u) << "still looping";
    }
    // Empties the list of decorations, so the raw pointer taken from it above is not used after
    // this call.
    generic->cleanup();
    EXPECT_TRUE(generic->getSprites().empty());
    unit->onExit();
}

} // namespace
