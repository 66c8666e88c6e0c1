#pragma once

// SDL2_mixer, opened when the first platform audio player is made rather than when the program starts:
// only some scenes play through it, and it brings its decoders' libraries along (FluidSynth, JACK,
// PulseAudio, libsndfile, GLib), which a program linked to it would load before its first frame. Main
// thread.

#include <SDL_mixer.h>

namespace mvinternal {

class MixerLibrary {
public:
    // The opened library; null, after one error line, when it cannot be opened or lacks a function.
    static const MixerLibrary* get();

    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_ChannelFinished) channelFinished = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWAV_RW = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRAW = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_SetPanning) setPanning = nullptr;

private:
    MixerLibrary() = default;
    bool open();
};

} // namespace mvinternal
