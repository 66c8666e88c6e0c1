#include "service/platform/linux/MixerLibrary.h"

#include "gannet/support/GNLog.h"

#include <dlfcn.h>

#include <type_traits>

namespace mvinternal {

namespace {

// The library by its fixed name, found where the system keeps its libraries; nothing from outside
// chooses what is loaded.
const char* const kLibraryName = "libSDL2_mixer-2.0.so.0";

} // namespace

const MixerLibrary* MixerLibrary::get() {
    // Never closed: the audio thread may call into it while the program ends.
    static const MixerLibrary* library = [] {
        auto* opened = new MixerLibrary();
        if (opened->open()) {
            return static_cast<const MixerLibrary*>(opened);
        }
        delete opened;
        return static_cast<const MixerLibrary*>(nullptr);
    }();
    return library;
}

bool MixerLibrary::open() {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        gannet::gnLogError("MVAUDIO: cannot load %s: %s", kLibraryName, dlerror());
        return false;
    }
    bool complete = true;
    auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && complete) {
            gannet::gnLogError("MVAUDIO: %s has no %s", kLibraryName, name);
            complete = false;
        }
    };
    resolve(openAudio, "Mix_OpenAudio");
    resolve(querySpec, "Mix_QuerySpec");
    resolve(closeAudio, "Mix_CloseAudio");
    resolve(allocateChannels, "Mix_AllocateChannels");
    resolve(channelFinished, "Mix_ChannelFinished");
    resolve(loadWAV_RW, "Mix_LoadWAV_RW");
    resolve(quickLoadRAW, "Mix_QuickLoad_RAW");
    resolve(freeChunk, "Mix_FreeChunk");
    resolve(playChannelTimed, "Mix_PlayChannelTimed");
    resolve(pause, "Mix_Pause");
    resolve(resume, "Mix_Resume");
    resolve(haltChannel, "Mix_HaltChannel");
    resolve(volume, "Mix_Volume");
    resolve(setPanning, "Mix_SetPanning");
    if (!complete) {
        dlclose(handle);
    }
    return complete;
}

} // namespace mvinternal
