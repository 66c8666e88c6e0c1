#pragma once

// The platform's audio player of one sound, behind which the platform audio player of the sound engine
// plays: made from a file or from an in-memory CAF file of 16-bit PCM. The Linux one is a layer over
// SDL2_mixer (service/platform/linux/). Main thread only; the end of playback reaches the finished handler
// on the main thread through the main-thread queue, one frame after the platform noticed it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// A sound's samples converted to the platform output's format; defined by the platform. Kept with the sound
// so that its players share one conversion.
struct NativeAudioSamples;

class NativeAudioPlayer {
public:
    virtual ~NativeAudioPlayer() = default;

    // Null when the file cannot be decoded or there is no audio output.
    static std::unique_ptr<NativeAudioPlayer> createWithContentsOfFile(const std::string& path);
    // Null when the bytes are not such a CAF file or there is no audio output. `converted` belongs to these
    // bytes: a player finds there what an earlier one converted for the output as it is now, or converts
    // the bytes itself and leaves its samples there.
    static std::unique_ptr<NativeAudioPlayer>
    createWithData(const std::vector<unsigned char>& caf,
                   std::shared_ptr<const NativeAudioSamples>& converted);

    // Starts from the current position (the beginning, or where a pause left it); false when the
    // platform refuses.
    virtual bool play() = 0;
    virtual void pause() = 0;
    // Stops without calling the finished handler.
    virtual void stop() = 0;
    // Back to the beginning.
    virtual void rewind() = 0;
    // Seconds.
    virtual double getDuration() const = 0;
    // 0..1.
    virtual void setVolume(float volume) = 0;
    // -1 (left) .. 1 (right).
    virtual void setPan(float pan) = 0;
    // Repeats after the first playing; -1 repeats until stopped. Takes effect at the next start.
    virtual void setNumberOfLoops(int loops) = 0;
    // Called when playback ended by itself; successfully is false when a decoding error ended it.
    virtual void setFinishedHandler(std::function<void(bool successfully)> handler) = 0;
};

} // namespace mvinternal
