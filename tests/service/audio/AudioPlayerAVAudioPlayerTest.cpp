/*
 * Plays short generated tones through a pool on the music channel and checks how players start,
 * end, loop and mix. The fixture registers the tones, creates the pool and attaches one shared
 * listener to the players it hands out. A test then drives a player, runs frames until the
 * listener has reported or the time is up, and compares the player's state with the pool's playing
 * count and the engine's active list. The listener keeps its entries until a test clears them, so
 * a second wait needs an empty list first.
 */
#include "service/audio/AudioPlayerAVAudioPlayer.h"

#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"
#include "support/LogCapture.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using mvutil::AudioPlayer;
using mvutil::AudioPlayerAVAudioPlayer;
using mvutil::SoundEngine;

namespace {

// Players over SDL2_mixer on the dummy output, which plays in real time.
class AudioPlayerAVAudioPlayerTest : public kmtest::SoundFixture {
protected:
    void SetUp() override {
        // 88200 frames at 44100 Hz last two seconds, long enough to act on the player before it
        // ends by itself. The 2205 frames of the other sound last 0.05 seconds, so its natural end
        // can be awaited.
        addSound("theme", 88200, 2, 44100);
        addSound("sting", 2205, 2, 44100);
        sound = engine();
        sound->createSoundPool("music", 2, mvutil::kSoundChannelMusic, 44100, 2);
    }
    AudioPlayerAVAudioPlayer* player(const char* name) {
        // The cast gives null both when the engine made no player and when another backend made
        // it, so a test that asserts a non-null result checks the backend too.
        auto* made = dynamic_cast<AudioPlayerAVAudioPlayer*>(sound->createPlayer("music", name));
        if (made) {
            listener.listenTo(made);
        }
        return made;
    }

    SoundEngine* sound = nullptr;
    kmtest::CompletionListener listener;
};

} // namespace

TEST_F(AudioPlayerAVAudioPlayerTest, ShortSoundEndsThroughTheQueueAndLeavesItsPool) {
    AudioPlayerAVAudioPlayer* sting = player("sting");
    ASSERT_NE(sting, nullptr);
    ASSERT_TRUE(sting->hasPlatformPlayer());
    EXPECT_NEAR(sting->getDuration(), 0.05f, 0.001f);
    sting->play();
    ASSERT_EQ(sting->getState(), AudioPlayer::kStatePlaying);
    EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 1);
    // The wait can fail by running out of time, so it is asserted: the checks after it only mean
    // something once the end has been reported.
    ASSERT_TRUE(runFramesUntil([&] { return !listener.completed.empty(); }));
    EXPECT_EQ(listener.completed, std::vector<AudioPlayer*>{sting});
    EXPECT_EQ(sting->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 0);
    EXPECT_TRUE(sound->getActivePlayers().empty());
    // It plays again from the start.
    listener.completed.clear();
    // The list was emptied first, otherwise the entry of the first playback would satisfy the wait
    // below at once.
    sting->play();
    EXPECT_TRUE(runFramesUntil([&] { return !listener.completed.empty(); }));
}

TEST_F(AudioPlayerAVAudioPlayerTest, StoppedPausedAndLoopingPlayersNeverReportAnEnd) {
    AudioPlayerAVAudioPlayer* looping = player("sting");
    AudioPlayerAVAudioPlayer* stopped = player("sting");
    looping->setLooping(true);
    looping->play();
    stopped->play();
    stopped->stop();
    // Two players were started and one was stopped, so only the looping one still holds a place in
    // the pool.
    EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 1);
    // Several times the sound's length.
    EXPECT_FALSE(runFramesUntil([&] { return !listener.completed.empty(); }, 0.3));
    EXPECT_EQ(looping->getState(), AudioPlayer::kStatePlaying);
    looping->pause();
    EXPECT_EQ(looping->getState(), AudioPlayer::kStatePaused);
    looping->play();
    EXPECT_EQ(looping->getState(), AudioPlayer::kStatePlaying);
    looping->stop();
    EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 0);
}

TEST_F(AudioPlayerAVAudioPlayerTest, UnsuccessfulEndAndEndOfAPausedPlayerAreEndsAllTheSame) {
    // A paused player's end was queued before the pause (the platform noticed it a frame earlier).
    const struct {
        bool successfully;
        bool pausedBefore;
    } cases[] = {{false, false}, {true, true}, {false, true}};
    // The cases cover a failed end while playing, a successful end after a pause and a failed end
    // after a pause. All three must give the same result: stopped, out of the pool and reported
    // once.
    for (const auto& entry : cases) {
        listener.completed.clear();
        AudioPlayerAVAudioPlayer* theme = player("theme");
        theme->play();
        ASSERT_EQ(sound->getSoundPool("music")->getPlayingCount(), 1);
        if (entry.pausedBefore) {
            theme->pause();
        }
        // The end is delivered by hand, because the two-second sound would not finish by itself
        // this early and could not finish as unsuccessful on request.
        theme->audioPlayerDidFinishPlaying(entry.successfully);
        EXPECT_EQ(theme->getState(), AudioPlayer::kStateStopped) << entry.pausedBefore;
        EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 0) << entry.pausedBefore;
        EXPECT_TRUE(sound->getActivePlayers().empty()) << entry.pausedBefore;
        // The listener is shared by the cases and cleared at the top of the loop, so one entry
        // means exactly one report for this player.
        EXPECT_EQ(listener.completed.size(), 1u) << entry.pausedBefore;
    }
}

TEST_F(AudioPlayerAVAudioPlayerTest, UnloadableSoundGivesAPlayerThatNeverSounds) {
    // Declared outside the block so that the player can still be checked after the log capture has
    // ended.
    AudioPlayerAVAudioPlayer* missing = nullptr;
    {
        kmtest::LogCapture capture;
        missing = player("missing");
        EXPECT_NE(capture.take().find("MVAUDIO: unable to load file: missing"), std::string::npos);
    }
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->hasPlatformPlayer());
    // Playing without a platform player must be harmless: the state stays stopped instead of
    // claiming a sound that nobody hears.
    missing->play();
    EXPECT_EQ(missing->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(missing->getDuration(), 0.0f);
}

TEST_F(AudioPlayerAVAudioPlayerTest, OutputVolumeFollowsTheMusicChannel) {
    AudioPlayerAVAudioPlayer* theme = player("theme");
    theme->setVolume(0.9f);
    // The output is the player's volume times the channel's, which starts at 0.75: 0.9 * 0.75 =
    // 0.675. With the channel at 0.5 it becomes 0.9 * 0.5 = 0.45, and muting makes it 0.
    EXPECT_FLOAT_EQ(theme->getOutputVolume(), 0.675f);
    theme->play();
    sound->setVolume(0, 0.5f);
    EXPECT_FLOAT_EQ(theme->getOutputVolume(), 0.45f);
    sound->setMuted(0, true);
    EXPECT_FLOAT_EQ(theme->getOutputVolume(), 0.0f);
}

TEST_F(AudioPlayerAVAudioPlayerTest, M4aFileIsPlayedFromItsPath) {
    // The mixer recognises the content, whatever the name says.
    const std::vector<unsigned char> bytes = kmtest::toneBytes(2205, 2, 44100);
    folders.addResource("sounds/intro.m4a", std::string(bytes.begin(), bytes.end()));
    AudioPlayerAVAudioPlayer* intro = player("intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->hasPlatformPlayer());
    // No decoded samples are kept for such a file, so the player has a platform player but no
    // sound resource.
    EXPECT_EQ(intro->getSoundResource(), nullptr);
    intro->play();
    EXPECT_TRUE(runFramesUntil([&] { return !listener.completed.empty(); }));
}

TEST_F(AudioPlayerAVAudioPlayerTest, PlayersOfASoundShareOneConversionToTheOutput) {
    // Mono at half the output's rate: every player of it would have to convert it.
    addSound("click", 1102, 1, 22050);
    AudioPlayerAVAudioPlayer* first = player("click");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->hasPlatformPlayer());
    auto* resource = dynamic_cast<mvutil::SoundResourceAVAudioPlayer_Buffer*>(first->getSoundResource());
    ASSERT_NE(resource, nullptr);
    // Holding this reference keeps the samples alive, so the equal pointer below proves sharing
    // and cannot come from a new conversion placed at a freed address.
    const std::shared_ptr<const mvinternal::NativeAudioSamples> converted = resource->getConvertedSamples();
    ASSERT_NE(converted, nullptr);
    AudioPlayerAVAudioPlayer* second = player("click");
    ASSERT_TRUE(second->hasPlatformPlayer());
    EXPECT_EQ(resource->getConvertedSamples(), converted);
    EXPECT_GT(first->getDuration(), 0.0f);
    EXPECT_EQ(second->getDuration(), first->getDuration());
    // Both sound at once from the one set of samples, each to its own end.
    first->play();
    second->play();
    EXPECT_EQ(sound->getSoundPool("music")->getPlayingCount(), 2);
    // Waits for both ends, since a wait for a non-empty list would return after the first and
    // leave the other player perhaps still playing.
    ASSERT_TRUE(runFramesUntil([&] { return listener.completed.size() == 2; }));
    EXPECT_EQ(first->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(second->getState(), AudioPlayer::kStateStopped);
}
