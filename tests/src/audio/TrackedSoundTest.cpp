/*
 * Checks the holder of a single sound: which player it keeps, and what happens to that player on
 * stop, detach, replace or a second play. The held player is read from the TrackedSound and
 * compared with what the engine is really playing, since a sound may play on without being held.
 */
#include "src/audio/TrackedSound.h"

#include "src/audio/SoundSystemFixture.h"

#include <gtest/gtest.h>

using kestrelmoor::TrackedSound;
using mvutil::AudioPlayer;

namespace {

class TrackedSoundTest : public kmtest::SoundSystemFixture {
protected:
    void SetUp() override {
        // The default length is two seconds, so this sound outlasts the checks, while the 1100
        // frames of the other end after about 0.05 s.
        addEffects({"sfx_sonar"});
        addEffects({"sfx_mine_scan"}, 1100);
        start();
    }
};

TEST_F(TrackedSoundTest, StoppingCutsTheHeldSoundShortAndForgetsIt) {
    TrackedSound sound;
    sound.play("sfx_sonar");
    ASSERT_NE(sound.getPlayer(), nullptr);
    EXPECT_EQ(sound.getPlayer()->getVolume(), 1.0f);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_sonar"});
    sound.stop();
    EXPECT_EQ(sound.getPlayer(), nullptr);
    EXPECT_TRUE(playingSounds().empty());
    // Stopping again with nothing held must be harmless.
    sound.stop();
}

TEST_F(TrackedSoundTest, ASecondSoundStopsTheFirstAndAFinishedOneIsForgotten) {
    TrackedSound sound;
    sound.play("sfx_sonar");
    sound.play("sfx_mine_scan");
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_mine_scan"});
    // Nobody calls stop here: the holder lets go by itself when the sound has ended.
    EXPECT_TRUE(runFramesUntil([&] { return sound.getPlayer() == nullptr; }));
    EXPECT_TRUE(playingSounds().empty());
}

TEST_F(TrackedSoundTest, UnknownOrEmptyNamesHoldNothing) {
    TrackedSound sound;
    for (const char* name : {"", "sfx_unknown"}) {
        sound.play(name);
        EXPECT_EQ(sound.getPlayer(), nullptr) << name;
    }
}

TEST_F(TrackedSoundTest, ADetachedSoundPlaysOut) {
    TrackedSound sound;
    sound.play("sfx_sonar");
    sound.detach();
    EXPECT_EQ(sound.getPlayer(), nullptr);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_sonar"});
}

TEST_F(TrackedSoundTest, AReplacedSoundPlaysOutUnheldWhileTheNewOneIsHeld) {
    TrackedSound sound;
    sound.play("sfx_sonar");
    sound.replace("sfx_mine_scan");
    EXPECT_EQ(playingSounds().size(), 2u);
    // Stops just the held new sound. The replaced one is out of reach and plays on.
    sound.stop();
    EXPECT_EQ(sound.getPlayer(), nullptr);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_sonar"});
}

} // namespace
