/*
 * Checks players that each own an OpenAL source, mostly by asking OpenAL itself about gain,
 * position, offset and state instead of trusting the player's own values. The fixture makes an
 * effects pool limited to two players, and tests create players in it by sound name. Control runs
 * from the player or the engine's channel settings to the source, and back through the per-frame
 * poll, which notices a stopped source and queues the end for a later frame.
 */
#include "service/audio/AudioPlayerOpenAL.h"

#include "gannet/base_nodes/GNNode.h"
#include "service/audio/PlaySoundAction.h"
#include "service/audio/SoundPool.h"
#include "support/SoundFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>

using mvutil::AudioPlayer;
using mvutil::AudioPlayerOpenAL;
using mvutil::SoundEngine;

namespace {

class AudioPlayerOpenALTest : public kmtest::SoundFixture {
protected:
    void SetUp() override {
        // 44100 mono frames at 22050 Hz last two seconds, so this sound keeps playing during a
        // test. The 441 frames of the other last 20 milliseconds, for the test that waits for the
        // end.
        addSound("long", 44100, 1, 22050);
        addSound("blip", 441, 1, 22050);
        sound = engine();
        sound->createSoundPool("fx", 2, mvutil::kSoundChannelEffects, 22050, 1);
    }
    AudioPlayerOpenAL* player(const char* name = "long") {
        return dynamic_cast<AudioPlayerOpenAL*>(sound->createPlayer("fx", name));
    }
    static float gainOf(AudioPlayerOpenAL* player) {
        // Starts at a value no source can have, so a query that writes nothing cannot pass for a
        // muted source.
        float gain = -1.0f;
        alGetSourcef(player->getSource(), AL_GAIN, &gain);
        return gain;
    }

    SoundEngine* sound = nullptr;
};

} // namespace

TEST_F(AudioPlayerOpenALTest, PoolLimitPausesAndStopsFollowTheStates) {
    AudioPlayerOpenAL* first = player();
    AudioPlayerOpenAL* second = player();
    AudioPlayerOpenAL* third = player();
    ASSERT_TRUE(first && second && third);
    first->play();
    second->play();
    third->play();
    // The pool holds two players, so the third is refused and stays stopped; the count below must
    // not include it.
    EXPECT_EQ(third->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(sound->getSoundPool("fx")->getPlayingCount(), 2);

    first->pause();
    EXPECT_EQ(first->getState(), AudioPlayer::kStatePaused);
    first->play();
    EXPECT_EQ(first->getState(), AudioPlayer::kStatePlaying);
    // Playing a player that already plays must not take a second place in the pool.
    first->play();
    EXPECT_EQ(sound->getSoundPool("fx")->getPlayingCount(), 2);

    ALint offset = 0;
    // Playback has to move off the start first, otherwise the check for a restart after the stop
    // would prove nothing.
    EXPECT_TRUE(runFramesUntil([&] {
        alGetSourcei(first->getSource(), AL_BYTE_OFFSET, &offset);
        return offset > 0;
    }));
    first->stop();
    EXPECT_EQ(first->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(sound->getSoundPool("fx")->getPlayingCount(), 1);
    first->play();
    alGetSourcei(first->getSource(), AL_BYTE_OFFSET, &offset);
    // The source has had a moment to play since the restart, so the offset need not be zero. 4410
    // bytes are 2205 frames of 16-bit mono, or 0.1 seconds.
    EXPECT_LT(offset, 4410);
}

TEST_F(AudioPlayerOpenALTest, OutputGainFollowsTheChannelAndPanTheStereoSwap) {
    AudioPlayerOpenAL* effect = player();
    effect->setVolume(1.5f);
    EXPECT_FLOAT_EQ(effect->getVolume(), 1.0f);
    // The volume is clamped to 1.0 before the channel's 0.75 is applied; without the clamp the
    // gain would be 1.125.
    EXPECT_FLOAT_EQ(gainOf(effect), 0.75f);
    sound->setMuted(1, true);
    effect->play();
    EXPECT_FLOAT_EQ(gainOf(effect), 0.0f);
    sound->setMuted(1, false);
    EXPECT_FLOAT_EQ(gainOf(effect), 0.75f);

    const struct {
        float pan;
        bool swapped;
        float x;
        // Pan places the source to the left, in front or to the right of the listener, and
        // swapping mirrors x. In the last case -3 is clamped to -1 and then mirrored, which gives
        // x = 1.
        float z;
    } cases[] = {{-1.0f, false, -1.0f, 0.0f},
                 {0.0f, false, 0.0f, 1.0f},
                 {1.0f, false, 1.0f, 0.0f},
                 {1.0f, true, -1.0f, 0.0f},
                 {-3.0f, true, 1.0f, 0.0f}};
    for (const auto& entry : cases) {
        sound->setStereoSwapped(entry.swapped);
        effect->setPan(entry.pan);
        // Filled with a value that no case expects, so a failed query shows up as a mismatch.
        float position[3] = {9.0f, 9.0f, 9.0f};
        alGetSourcefv(effect->getSource(), AL_POSITION, position);
        EXPECT_NEAR(position[0], entry.x, 1e-6) << entry.pan << " " << entry.swapped;
        EXPECT_NEAR(position[1], 0.0f, 1e-6);
        EXPECT_NEAR(position[2], entry.z, 1e-6) << entry.pan << " " << entry.swapped;
    }
}

TEST_F(AudioPlayerOpenALTest, DurationComesFromTheBuffer) {
    // 88200 bytes of mono 16-bit samples at 22050 Hz.
    EXPECT_FLOAT_EQ(player("long")->getDuration(), 2.0f);
}

TEST_F(AudioPlayerOpenALTest, ListenerRunsOneFrameAfterTheSourceStopped) {
    kmtest::CompletionListener listener;
    AudioPlayerOpenAL* effect = player("blip");
    listener.listenTo(effect);
    effect->play();
    // Frames are not run while waiting, so that the end is noticed by the poll below.
    ALint state = AL_PLAYING;
    // Gives up after 600 waits of 5 milliseconds, three seconds in all, so a source that never
    // stops fails the test instead of hanging it.
    for (int i = 0; i < 600 && state != AL_STOPPED; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alGetSourcei(effect->getSource(), AL_SOURCE_STATE, &state);
    }
    ASSERT_EQ(state, AL_STOPPED);
    // The frame that notices the end only queues it.
    sound->updatePlayers();
    EXPECT_TRUE(listener.completed.empty());
    EXPECT_EQ(effect->getState(), AudioPlayer::kStateStopped);
    // This frame empties the queue, and only now does the listener hear of the end.
    runFrame();
    ASSERT_EQ(listener.completed.size(), 1u);
    EXPECT_EQ(listener.completed[0], effect);
    EXPECT_TRUE(sound->getActivePlayers().empty());
    EXPECT_EQ(sound->getSoundPool("fx")->getPlayingCount(), 0);
}

TEST_F(AudioPlayerOpenALTest, ReleasedSourceIsRestoredWithoutPlaying) {
    AudioPlayerOpenAL* effect = player();
    effect->setVolume(0.5f);
    effect->releaseResource();
    EXPECT_EQ(effect->getSource(), 0u);
    effect->restoreResource();
    ASSERT_NE(effect->getSource(), 0u);
    // The new source has to receive the player's stored volume again: 0.5 * 0.75 = 0.375. A fresh
    // source left alone would have a gain of 1.
    EXPECT_FLOAT_EQ(gainOf(effect), 0.375f);
    ALint state = 0;
    alGetSourcei(effect->getSource(), AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
}

TEST_F(AudioPlayerOpenALTest, PlaySoundActionPlaysAtItsVolumeAndIgnoresUnknownPools) {
    gannet::GNNode* node = gannet::GNNode::create();
    mvutil::PlaySoundAction::create("fx", "long", 0.5f)->startWithTarget(node);
    mvutil::PlaySoundAction::create("nowhere", "long", 0.5f)->startWithTarget(node);
    // Two actions were started but only the one with a known pool made a player, so the single
    // entry belongs to it.
    ASSERT_EQ(sound->getActivePlayers().size(), 1u);
    AudioPlayer* started = sound->getActivePlayers()[0];
    EXPECT_EQ(started->getSoundName(), "long");
    EXPECT_FLOAT_EQ(started->getVolume(), 0.5f);
    EXPECT_EQ(started->getState(), AudioPlayer::kStatePlaying);
}
