#pragma once

// Audio tests: sound files made by the tone encoder in a fresh resource folder, and a fresh sound engine
// that is taken down (with every queued end of playback run) afterwards. Sound plays on OpenAL Soft's null
// device and SDL's dummy output, both in real time, so a test that waits for an end uses short sounds.

#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "service/audio/AudioPlayer.h"
#include "service/audio/SoundEngine.h"
#include "service/core/Framework.h"
#include "support/ResourceFolders.h"
#include "tools/tone_maker/ToneEncoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kmtest {

// Ogg Vorbis bytes of a sine of frameCount frames.
inline std::vector<unsigned char> toneBytes(int frameCount, int channels, int sampleRate,
                                            double frequency = 440.0) {
    return kmtone::encodeOggVorbis(kmtone::sineFrames(frameCount, channels, sampleRate, frequency), channels,
                                   sampleRate, 7);
}

// Records the players whose end it was told of.
class CompletionListener : public gannet::GNObject {
public:
    void onCompleted(mvutil::AudioPlayer* player) { completed.push_back(player); }
    // Makes this the player's listener.
    void listenTo(mvutil::AudioPlayer* player) {
        player->setCompletionListener(
            this, mvutil::AudioPlayer::completionSelector(&CompletionListener::onCompleted));
    }
    std::vector<mvutil::AudioPlayer*> completed;
};

// The sound engine goes with every player it holds; queued ends are run so that nothing is left over.
// Every autorelease pool is drained before and after: the director pushes one of its own when it is made.
inline void tearDownSoundEngine() {
    gannet::GNPoolManager::sharedPoolManager()->finalize();
    mvutil::SoundEngine::purgeSharedInstance();
    mvutil::Framework::runMainThreadTasks();
    mvutil::Framework::runMainThreadTasks();
    gannet::GNPoolManager::sharedPoolManager()->finalize();
}

class SoundFixture : public testing::Test {
protected:
    ~SoundFixture() override { tearDownEngine(); }

    // "sounds/<name>.ogg" in the resource folder.
    void addSound(const std::string& name, int frameCount, int channels, int sampleRate) {
        addSoundBytes(name, toneBytes(frameCount, channels, sampleRate));
    }
    void addSoundBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        folders.addResource("sounds/" + name + ".ogg", std::string(bytes.begin(), bytes.end()));
    }

    // A new engine with its backends.
    mvutil::SoundEngine* engine() {
        mvutil::SoundEngine* engine = mvutil::SoundEngine::sharedInstance();
        engine->init();
        return engine;
    }

    // One frame of the main-thread queue: queued tasks, then the per-frame poll.
    static void runFrame() { mvutil::Framework::runMainThreadTasks(); }

    // Runs frames, a few milliseconds apart, until the condition holds; false after the time limit.
    static bool runFramesUntil(const std::function<bool()>& condition, double seconds = 3.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runFrame();
        }
        return true;
    }

    static void tearDownEngine() { tearDownSoundEngine(); }
    // Every pool: the director pushes one of its own when it is made.
    static void drainAutoreleasePool() { gannet::GNPoolManager::sharedPoolManager()->finalize(); }

    ResourceFolders folders;
};

} // namespace kmtest
