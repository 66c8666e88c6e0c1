/*
 * Checks which sounds button clicks and unit deaths start, by asking the fixture what is playing.
 * Clicks are made directly on a SoundComponent. Deaths are sent as tasks to a unit carrying a
 * DeathSound, which reads the sound's name and the impact delay from the unit's context; the test
 * then advances time past that delay.
 */
#include "src/units/DeathSound.h"

#include "gannet/base/GNString.h"
#include "src/audio/SoundSystemFixture.h"
#include "src/hud/SoundComponent.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "src/units/UnitDeath.h"

#include <gtest/gtest.h>

using kestrelmoor::Context;
using kestrelmoor::DeathSound;
using kestrelmoor::GameObject;
using kestrelmoor::SoundComponent;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;

namespace {

// A death component in the middle of a timed death.
class RunningDeath : public kestrelmoor::UnitDeath {
public:
    // Sets the flag directly, so the unit counts as dying without a timed death having been
    // started.
    RunningDeath() { mDeathRunning = true; }
};

class ButtonAndDeathSoundTest : public kmtest::SoundSystemFixture {
protected:
    void SetUp() override {
        addEffects({"sfx_button_small_1", "sfx_button_small_2", "sfx_death_tank"});
        start();
        // At speed 0 deaths are silent, as a row of SilentDeaths shows, so the other tests need
        // this value.
        kestrelmoor::getGameContext()->setFloat("animation.speed", 1.0f);
    }
    void TearDown() override {
        // The list holds the reference from new for each unit. The units go first, then the game
        // context that their own contexts were made under.
        for (Unit* unit : units) {
            unit->cleanup();
            unit->release();
        }
        kestrelmoor::resetGameContext();
    }

    // A unit below the game context with the death sound and impact duration of its template, and its
    // death sound component.
    Unit* unit(const char* deathSound = "sfx_death_tank", float impactDuration = 1.0f) {
        auto* made = new Unit();
        made->initWithContext(kestrelmoor::getGameContext());
        made->onEnter();
        // With a null name the key stays unset, which is the "no death sound" case.
        if (deathSound) {
            made->getContext()->setObject(Context::kDeathSound, gannet::GNString::create(deathSound));
        }
        made->getContext()->setFloat(Context::kImpactDuration, impactDuration);
        auto* component = new DeathSound();
        EXPECT_TRUE(component->init(made, 0, nullptr, 0));
        made->addComponent(component);
        // Gives up the test's own reference; from here the component lives through the unit.
        component->release();
        units.push_back(made);
        return made;
    }
    static void send(GameObject* object, int32_t taskId) {
        // The task lives on the stack and is gone when this returns.
        TaskData task(taskId);
        object->sendTask(&task);
    }

    std::vector<Unit*> units;
};

} // namespace

TEST_F(ButtonAndDeathSoundTest, ClickPlaysTheNameWithItsNumberOrUnchanged) {
    // A null name stands for the constructor without one. A number above zero is appended, so
    // "sfx_button_small_" with 3 becomes "sfx_button_small_3"; with 0 or -4 the name stays as it
    // is.
    const struct {
        const char* name;
        int number;
        const char* played;
    } cases[] = {
        {nullptr, 0, "sfx_button_small_2"},
        {"sfx_button_small_1", 0, "sfx_button_small_1"},
        {"sfx_button_small_", -4, "sfx_button_small_"},
        {"sfx_button_small_", 3, "sfx_button_small_3"},
    };
    for (const auto& entry : cases) {
        SoundComponent* click =
            entry.name ? new SoundComponent(0, entry.name, entry.number) : new SoundComponent(0);
        EXPECT_EQ(click->getSoundToPlay(), entry.played);
        EXPECT_EQ(click->getPriority(), 0);
        click->onSelected();
        click->onUnselected(true);
        click->onActivated();
        click->release();
    }
    // The two registered names played; the others are unknown and stay silent. The one-player "buttons"
    // group lets only the first click through while it sounds.
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_button_small_2"});
}

TEST_F(ButtonAndDeathSoundTest, DeathOutsideCombatSoundsAtOnceAndCombatDeathAfterTheImpact) {
    send(unit(), kestrelmoor::kTimedDeathTask);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_death_tank"});

    // The impact takes 1 second: at 0.75 only the first unit's sound is there, at 1.25 the second
    // has joined it.
    send(unit("sfx_death_tank", 1.0f), kestrelmoor::kCombatDeathTask);
    advance(0.75);
    EXPECT_EQ(playingSounds().size(), 1u);
    advance(0.5);
    EXPECT_EQ(playingSounds().size(), 2u);
}

TEST_F(ButtonAndDeathSoundTest, ATimedDeathSoundsOnceThoughItStartsTheCombatDeathVisuals) {
    Unit* dying = unit("sfx_death_tank", 0.25f);
    // After the sound component, as the factory attaches them.
    kestrelmoor::UnitDeath* death = kestrelmoor::UnitDeath::create(dying, 1);
    ASSERT_NE(death, nullptr);
    dying->addComponent(death);
    send(dying, kestrelmoor::kTimedDeathTask);
    // Well past the impact duration of 0.25, so a second sound from the combat death would have
    // shown up by now.
    advance(1.0);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_death_tank"});
}

TEST_F(ButtonAndDeathSoundTest, SilentDeaths) {
    const struct {
        const char* what;
        float animationSpeed;
        const char* deathSound;
        bool hidden;
        bool timedDeathRunning;
    } cases[] = {
        {"animation speed 0", 0.0f, "sfx_death_tank", false, false},
        {"no death sound", 1.0f, nullptr, false, false},
        {"hidden unit", 1.0f, "sfx_death_tank", true, false},
        {"timed death running", 1.0f, "sfx_death_tank", false, true},
    };
    // The rows share one sound system, so a sound let through by one row can make later rows fail
    // as well.
    for (const auto& entry : cases) {
        kestrelmoor::getGameContext()->setFloat("animation.speed", entry.animationSpeed);
        Unit* dying = unit(entry.deathSound, 0.25f);
        dying->setHiddenByFog(entry.hidden, 0.0f);
        if (entry.timedDeathRunning) {
            auto* death = new RunningDeath();
            death->init(dying, 0, "UnitDeath", 0);
            dying->addComponent(death);
            death->release();
            // The timed death played its sound at its start.
            send(dying, kestrelmoor::kCombatDeathTask);
        } else {
            // Both kinds of death are sent, so the immediate sound and the delayed one must both
            // stay away; the 0.5 seconds below outlast the impact of 0.25.
            send(dying, kestrelmoor::kTimedDeathTask);
            send(dying, kestrelmoor::kCombatDeathTask);
        }
        advance(0.5);
        EXPECT_TRUE(playingSounds().empty()) << entry.what;
    }
    // Not a unit: no death sound.
    auto* plain = new GameObject();
    plain->initWithContext(nullptr);
    auto* component = new DeathSound();
    // init refuses an owner that is not a Unit. The component is therefore never added, and the
    // test releases both objects itself.
    EXPECT_FALSE(component->init(plain, 0, nullptr, 0));
    component->release();
    plain->release();
}
