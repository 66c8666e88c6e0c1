#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

class AudioPlayer;

// A named group of sounds sharing a channel and a limit on how many of them play at once. Its sample rate
// and channel count are only the decoders' starting values: every decoded sound keeps its own format.
// Main thread only.
class SoundPool : public gannet::GNObject {
public:
    virtual bool init(const std::string& name, int maxPlayers, int channel, int sampleRate, int channelCount);
    // True while fewer than the maximum players of the pool are playing.
    virtual bool canPlay();
    // Count up, then into the engine's active list.
    virtual void onPlayerStarted(AudioPlayer* player);
    // Count down, then out of the engine's active list.
    virtual void onPlayerStopped(AudioPlayer* player);
    // Count down, then out of the active list and the player's completion listener.
    virtual void onPlayerFinished(AudioPlayer* player);

    const std::string& getName() const { return mName; }
    int getMaxPlayers() const { return mMaxPlayers; }
    int getChannel() const { return mChannel; }
    int getSampleRate() const { return mSampleRate; }
    int getChannelCount() const { return mChannelCount; }
    int getPlayingCount() const { return mPlayingCount; }

private:
    std::string mName;
    int mMaxPlayers = 0;
    int mChannel = 1;
    int mSampleRate = 0;
    int mChannelCount = 0;
    int mPlayingCount = 0;
};

} // namespace mvutil
