#pragma once

#include "service/audio/AudioPlayer.h"

#include <memory>

namespace mvinternal {
class NativeAudioPlayer;
}

namespace mvutil {

// A sound played by the platform audio player: music, and effects when OpenAL is missing. A sound that
// cannot be loaded still gives a player, which never sounds and never finishes. Main thread only.
class AudioPlayerAVAudioPlayer : public AudioPlayer {
public:
    AudioPlayerAVAudioPlayer();
    ~AudioPlayerAVAudioPlayer() override;

    // Makes the platform player from "sounds/<name>.m4a" when that file exists, else from the sound's
    // in-memory audio file. True even when neither can be made.
    bool init(const std::string& poolName, const std::string& soundName) override;
    void play() override;
    void pause() override;
    void resume() override;
    // Also rewinds: the next play starts from the beginning.
    void stop() override;
    float getDuration() override;
    void setVolume(float volume) override;
    void setPan(float pan) override;

    // The platform's report of the end of playback, on the main thread. An end without success (a
    // decoding error) is an end all the same, and so is one that reaches a player paused meanwhile: the
    // player would otherwise stay playing (or paused) and counted.
    void audioPlayerDidFinishPlaying(bool successfully);

    bool hasPlatformPlayer() const { return mPlatformPlayer != nullptr; }
    // The gain last given to the platform player.
    float getOutputVolume() const { return mOutputVolume; }

private:
    float mOutputVolume = 0.0f;
    std::unique_ptr<mvinternal::NativeAudioPlayer> mPlatformPlayer;
};

} // namespace mvutil
