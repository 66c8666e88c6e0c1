/*
 * Checks that pauses of the sound nest: music and effects stay at volume 0 until the last resume,
 * which brings back the volumes kept in the player's profile.
 */
#include "src/audio/AudioPause.h"

#include "service/audio/SoundEngine.h"
#include "src/audio/SoundSystemFixture.h"
#include "src/profile/PlayerProfile.h"
#include "support/FreshProfile.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

class AudioPauseTest : public kmtest::SoundSystemFixture {
protected:
    // The test writes its volumes into the shared profile, so the profile is purged after it.
    ~AudioPauseTest() override { kmtest::purgeProfile(); }
};

TEST_F(AudioPauseTest, NestedPausesKeepTheSoundMutedUntilTheLastResumeBringsTheProfileVolumes) {
    addMusic({"atmo_sea"});
    start();
    PlayerProfile::sharedInstance()->setMusicVolume(0.25f);
    PlayerProfile::sharedInstance()->setSoundVolume(0.5f);
    mvutil::SoundEngine* engine = soundEngine();
    pauseAudio();
    pauseAudio();
    // Two pauses less one resume leave one open, so both volumes must still be 0.
    resumeAudio();
    EXPECT_EQ(engine->getVolume(mvutil::kSoundChannelMusic), 0.0f);
    EXPECT_EQ(engine->getVolume(mvutil::kSoundChannelEffects), 0.0f);
    resumeAudio();
    EXPECT_EQ(engine->getVolume(mvutil::kSoundChannelMusic), 0.25f);
    EXPECT_EQ(engine->getVolume(mvutil::kSoundChannelEffects), 0.5f);
    // A resume without a pause resumes all the same.
    engine->setVolume(mvutil::kSoundChannelMusic, 0.0f);
    resumeAudio();
    EXPECT_EQ(engine->getVolume(mvutil::kSoundChannelMusic), 0.25f);
}

} // namespace
