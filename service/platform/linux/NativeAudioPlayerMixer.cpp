// The platform audio player on Linux: SDL2_mixer plays each player's sound, converted to the output format
// once for all the players of the sound, on a mixer channel of its own. The mixer's end-of-channel callback
// runs on the audio thread and only queues the end on the main-thread queue.
#include "service/platform/NativeAudioPlayer.h"

#include "gannet/support/GNLog.h"
#include "service/audio/CafData.h"
#include "service/core/Framework.h"
#include "service/platform/linux/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace mvinternal {

struct NativeAudioSamples {
    // The output's format the samples were converted to.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::vector<Uint8> bytes;
};

namespace {

// What a queued end needs to know of its player; shared so that an end queued for a player that is gone
// by then finds nothing.
struct PlaybackState {
    // Set by play, cleared by stop and by the mixer's end: whoever clears it first owns the end.
    std::atomic<bool> sounding{false};
    // Raised by every stop, so that an end queued before it is dropped.
    std::atomic<uint64_t> generation{0};
    // Main thread only.
    bool playing = false;
    bool paused = false;
    std::function<void(bool)> finished;
};

// The mixer's output, open while any player exists, with one channel per player.
class MixerOutput {
public:
    static MixerOutput& shared() {
        // Never destroyed: the audio thread may still look a channel up while the program ends.
        static MixerOutput* output = new MixerOutput();
        return *output;
    }

    // Opens the output for the first player; false when there is none to be had.
    bool acquire() {
        if (mUsers > 0) {
            ++mUsers;
            return true;
        }
        mMixer = MixerLibrary::get();
        if (!mMixer) {
            return false;
        }
        // The audio system brings SDL's event system, whose signal handlers would swallow SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reportOpenFailure();
            return false;
        }
        if (mMixer->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0 ||
            mMixer->querySpec(&mFrequency, &mFormat, &mChannels) == 0) {
            reportOpenFailure();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mMixer->channelFinished(&MixerOutput::onChannelFinished);
        mOpenFailureReported = false;
        mAllocated = mMixer->allocateChannels(16);
        mUsers = 1;
        return true;
    }

    void release() {
        if (mUsers == 0 || --mUsers > 0) {
            return;
        }
        mMixer->channelFinished(nullptr);
        mMixer->closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::lock_guard<std::mutex> lock(mMutex);
        mOwners.clear();
        mFree.clear();
        mAllocated = 0;
    }

    // A channel of its own for the state; -1 when the mixer cannot give one. Main thread.
    int allocateChannel(const std::shared_ptr<PlaybackState>& state) {
        int channel = -1;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mFree.empty()) {
                channel = mFree.back();
                mFree.pop_back();
            } else if (static_cast<int>(mOwners.size()) < mAllocated) {
                channel = static_cast<int>(mOwners.size());
                mOwners.emplace_back();
            }
        }
        if (channel < 0) {
            // Not under the lock: the mixer takes the audio lock, under which the callback takes ours.
            mAllocated = mMixer->allocateChannels(std::max(16, mAllocated * 2));
            std::lock_guard<std::mutex> lock(mMutex);
            if (static_cast<int>(mOwners.size()) >= mAllocated) {
                return -1;
            }
            channel = static_cast<int>(mOwners.size());
            mOwners.emplace_back();
        }
        std::lock_guard<std::mutex> lock(mMutex);
        mOwners[static_cast<size_t>(channel)] = state;
        return channel;
    }

    void freeChannel(int channel) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (channel >= 0 && static_cast<size_t>(channel) < mOwners.size()) {
            mOwners[static_cast<size_t>(channel)].reset();
            mFree.push_back(channel);
        }
    }

    // The library, while the output is open.
    const MixerLibrary& mixer() const { return *mMixer; }
    int frequency() const { return mFrequency; }
    Uint16 format() const { return mFormat; }
    int channels() const { return mChannels; }

private:
    void reportOpenFailure() {
        if (!mOpenFailureReported) {
            gannet::gnLogError("MVAUDIO: cannot open the audio output: %s", SDL_GetError());
            mOpenFailureReported = true;
        }
    }

    // The audio thread (or the main thread inside a halt): hands the end to the main thread.
    static void onChannelFinished(int channel) {
        std::shared_ptr<PlaybackState> state;
        {
            MixerOutput& output = shared();
            std::lock_guard<std::mutex> lock(output.mMutex);
            if (channel >= 0 && static_cast<size_t>(channel) < output.mOwners.size()) {
                state = output.mOwners[static_cast<size_t>(channel)].lock();
            }
        }
        if (!state || !state->sounding.exchange(false)) {
            return;
        }
        const uint64_t generation = state->generation.load();
        std::weak_ptr<PlaybackState> weak = state;
        mvutil::Framework::runOnMainThread([weak, generation] {
            const std::shared_ptr<PlaybackState> ended = weak.lock();
            if (!ended || ended->generation.load() != generation || !ended->playing) {
                return;
            }
            ended->playing = false;
            ended->paused = false;
            if (ended->finished) {
                const std::function<void(bool)> finished = ended->finished;
                finished(true);
            }
        });
    }

    const MixerLibrary* mMixer = nullptr;
    std::mutex mMutex;
    std::vector<std::weak_ptr<PlaybackState>> mOwners;
    std::vector<int> mFree;
    int mAllocated = 0;
    int mUsers = 0;
    bool mOpenFailureReported = false;
    int mFrequency = 0;
    Uint16 mFormat = 0;
    int mChannels = 0;
};

class NativeAudioPlayerMixer : public NativeAudioPlayer {
public:
    // Takes over the chunk; samples (when not null) hold the memory the chunk plays from.
    NativeAudioPlayerMixer(Mix_Chunk* chunk, std::shared_ptr<const NativeAudioSamples> samples, int channel,
                           std::shared_ptr<PlaybackState> state)
        : mMixer(MixerOutput::shared().mixer()), mChunk(chunk), mSamples(std::move(samples)),
          mChannel(channel), mState(std::move(state)) {
        MixerOutput& output = MixerOutput::shared();
        const int bytesPerFrame = SDL_AUDIO_BITSIZE(output.format()) / 8 * output.channels();
        mDuration = bytesPerFrame > 0 && output.frequency() > 0
                        ? static_cast<double>(mChunk->alen) / bytesPerFrame / output.frequency()
                        : 0.0;
        mMixer.volume(mChannel, MIX_MAX_VOLUME);
    }

    ~NativeAudioPlayerMixer() override {
        stop();
        MixerOutput& output = MixerOutput::shared();
        output.freeChannel(mChannel);
        mMixer.freeChunk(mChunk);
        output.release();
    }

    bool play() override {
        if (mState->paused) {
            mMixer.resume(mChannel);
            mState->paused = false;
            return true;
        }
        if (mState->playing) {
            return true;
        }
        applyPan();
        mState->sounding = true;
        if (mMixer.playChannelTimed(mChannel, mChunk, mLoops, -1) < 0) {
            mState->sounding = false;
            return false;
        }
        mState->playing = true;
        return true;
    }

    void pause() override {
        if (mState->playing && !mState->paused) {
            mMixer.pause(mChannel);
            mState->paused = true;
        }
    }

    void stop() override {
        if (!mState->playing) {
            return;
        }
        // In this order: an end the mixer reports meanwhile is then either refused or dropped later.
        mState->sounding = false;
        ++mState->generation;
        mState->playing = false;
        mState->paused = false;
        mMixer.haltChannel(mChannel);
    }

    void rewind() override {
        // A chunk always starts from its beginning: only a sounding one has to start over.
        if (mState->playing) {
            const bool wasPaused = mState->paused;
            stop();
            if (!wasPaused) {
                play();
            }
        }
    }

    double getDuration() const override { return mDuration; }

    void setVolume(float volume) override {
        mMixer.volume(mChannel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    void setPan(float pan) override {
        mPan = std::clamp(pan, -1.0f, 1.0f);
        if (mState->playing) {
            applyPan();
        }
    }

    void setNumberOfLoops(int loops) override { mLoops = loops < 0 ? -1 : loops; }

    void setFinishedHandler(std::function<void(bool)> handler) override {
        mState->finished = std::move(handler);
    }

private:
    // The mixer drops a channel's effects when it ends, so the pan is given again at every start.
    void applyPan() {
        const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - mPan)));
        const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + mPan)));
        mMixer.setPanning(mChannel, left, right);
    }

    const MixerLibrary& mMixer;
    Mix_Chunk* mChunk;
    std::shared_ptr<const NativeAudioSamples> mSamples;
    int mChannel;
    std::shared_ptr<PlaybackState> mState;
    double mDuration = 0.0;
    float mPan = 0.0f;
    int mLoops = 0;
};

// Makes the player around a chunk; frees the chunk when no channel can be had.
std::unique_ptr<NativeAudioPlayer> makePlayer(Mix_Chunk* chunk,
                                              std::shared_ptr<const NativeAudioSamples> samples) {
    MixerOutput& output = MixerOutput::shared();
    auto state = std::make_shared<PlaybackState>();
    const int channel = output.allocateChannel(state);
    if (channel < 0) {
        output.mixer().freeChunk(chunk);
        output.release();
        return nullptr;
    }
    return std::make_unique<NativeAudioPlayerMixer>(chunk, std::move(samples), channel, std::move(state));
}

bool madeForOutput(const NativeAudioSamples& samples) {
    const MixerOutput& output = MixerOutput::shared();
    return samples.frequency == output.frequency() && samples.format == output.format() &&
           samples.channels == output.channels();
}

// The PCM in the output's format; null when SDL cannot convert it.
std::shared_ptr<const NativeAudioSamples> convertToOutput(const CafAudio& audio) {
    MixerOutput& output = MixerOutput::shared();
    auto converted = std::make_shared<NativeAudioSamples>();
    converted->frequency = output.frequency();
    converted->format = output.format();
    converted->channels = output.channels();
    std::vector<Uint8>& bytes = converted->bytes;
    SDL_AudioStream* stream = SDL_NewAudioStream(
        AUDIO_S16LSB, static_cast<Uint8>(audio.channels), static_cast<int>(std::lround(audio.sampleRate)),
        output.format(), static_cast<Uint8>(output.channels()), output.frequency());
    if (!stream) {
        return nullptr;
    }
    if (audio.sampleBytes <= static_cast<size_t>(INT32_MAX) &&
        SDL_AudioStreamPut(stream, audio.samples, static_cast<int>(audio.sampleBytes)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got =
            bytes.empty() ? 0 : SDL_AudioStreamGet(stream, bytes.data(), static_cast<int>(bytes.size()));
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    if (bytes.empty()) {
        return nullptr;
    }
    return converted;
}

} // namespace

std::unique_ptr<NativeAudioPlayer> NativeAudioPlayer::createWithContentsOfFile(const std::string& path) {
    MixerOutput& output = MixerOutput::shared();
    if (!output.acquire()) {
        return nullptr;
    }
    Mix_Chunk* chunk = output.mixer().loadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) {
        output.release();
        return nullptr;
    }
    return makePlayer(chunk, nullptr);
}

std::unique_ptr<NativeAudioPlayer>
NativeAudioPlayer::createWithData(const std::vector<unsigned char>& caf,
                                  std::shared_ptr<const NativeAudioSamples>& converted) {
    CafAudio audio;
    if (!parseCaf(caf.data(), caf.size(), &audio)) {
        return nullptr;
    }
    MixerOutput& output = MixerOutput::shared();
    if (!output.acquire()) {
        return nullptr;
    }
    if (!converted || !madeForOutput(*converted)) {
        converted = convertToOutput(audio);
    }
    Mix_Chunk* chunk = converted ? output.mixer().quickLoadRAW(const_cast<Uint8*>(converted->bytes.data()),
                                                               static_cast<Uint32>(converted->bytes.size()))
                                 : nullptr;
    if (!chunk) {
        output.release();
        return nullptr;
    }
    // The mixer only reads a chunk's samples (its effects work on a copy), so the players share them.
    return makePlayer(chunk, converted);
}

} // namespace mvinternal
