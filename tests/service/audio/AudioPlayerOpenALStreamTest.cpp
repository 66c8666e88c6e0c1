#include "service/audio/AudioPlayerOpenALStream.h"

#include "service/audio/SoundBackend.h"
#include "service/audio/SoundPool.h"
#include "support/SoundFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using mvutil::AudioPlayer;
using mvutil::AudioPlayerOpenALStream;
using mvutil::SoundEngine;

namespace {

// Streams through the OpenAL backend, which makes them for pools of channel 0 created on it.
class AudioPlayerOpenALStreamTest : public kmtest::SoundFixture {
protected:
    void SetUp() override {
        // Three chunks of 4096 stereo frames: the last one short.
        addSound("short", 10000, 2, 44100);
        // At 96 kHz eight chunks last a third of a second.
        addSound("long", 96000 * 2, 2, 96000);
        sound = engine();
        sound->registerSoundPool(sound->getBackend(1)->createSoundPool("stream", 2, 0, 44100, 2));
    }
    // The engine loads the sounds of channel 0 through its music backend, so the stream resource is made
    // here first.
    AudioPlayerOpenALStream* player(const char* name) {
        mvutil::SoundBackend* openAL = sound->getBackend(1);
        if (!sound->getSoundResource("stream", name)) {
            sound->registerSoundResource(openAL->createSoundResource("stream", name),
                                         sound->getSoundPool("stream"));
        }
        auto* made = dynamic_cast<AudioPlayerOpenALStream*>(openAL->createPlayer("stream", name));
        if (made) {
            listener.listenTo(made);
        }
        return made;
    }
    static ALint sourceState(AudioPlayerOpenALStream* player) {
        ALint state = 0;
        alGetSourcei(player->getSource(), AL_SOURCE_STATE, &state);
        return state;
    }

    SoundEngine* sound = nullptr;
    kmtest::CompletionListener listener;
};

} // namespace

TEST_F(AudioPlayerOpenALStreamTest, ShortStreamQueuesOnlyFilledChunksAndEndsAfterThem) {
    AudioPlayerOpenALStream* stream = player("short");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->getDuration(), 0.0f);
    stream->play();
    EXPECT_EQ(stream->getQueuedBufferCount(), 3);
    EXPECT_NEAR(stream->getDuration(), 10000.0f / 44100.0f, 1e-3f);
    ASSERT_TRUE(runFramesUntil([&] { return !listener.completed.empty(); }));
    EXPECT_EQ(stream->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(sound->getSoundPool("stream")->getPlayingCount(), 0);
    EXPECT_EQ(stream->getQueuedBufferCount(), 0);
    // The buffers came back, so the next playback queues them again without an OpenAL error.
    alGetError();
    stream->play();
    EXPECT_EQ(stream->getQueuedBufferCount(), 3);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioPlayerOpenALStreamTest, StopClosesTheStreamAndTheNextPlayStartsOver) {
    AudioPlayerOpenALStream* stream = player("short");
    stream->play();
    stream->stop();
    EXPECT_EQ(stream->getQueuedBufferCount(), 0);
    EXPECT_EQ(sound->getSoundPool("stream")->getPlayingCount(), 0);
    alGetError();
    stream->play();
    EXPECT_EQ(stream->getQueuedBufferCount(), 3);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioPlayerOpenALStreamTest, LoopingStreamKeepsEightBuffersQueuedAcrossTheEnd) {
    AudioPlayerOpenALStream* stream = player("short");
    stream->setLooping(true);
    stream->play();
    EXPECT_EQ(stream->getQueuedBufferCount(), 8);
    // Several passes through the file.
    EXPECT_FALSE(runFramesUntil([&] { return !listener.completed.empty(); }, 0.6));
    EXPECT_EQ(stream->getQueuedBufferCount(), 8);
    EXPECT_EQ(stream->getState(), AudioPlayer::kStatePlaying);
}

TEST_F(AudioPlayerOpenALStreamTest, StarvedSourceRestartsWithRefilledBuffers) {
    AudioPlayerOpenALStream* stream = player("long");
    stream->play();
    ASSERT_EQ(stream->getQueuedBufferCount(), 8);
    // No refill while the source plays its eight chunks out.
    for (int i = 0; i < 400 && sourceState(stream) == AL_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(sourceState(stream), AL_STOPPED);
    runFrame();
    EXPECT_EQ(sourceState(stream), AL_PLAYING);
    EXPECT_EQ(stream->getState(), AudioPlayer::kStatePlaying);
    EXPECT_TRUE(listener.completed.empty());
}
