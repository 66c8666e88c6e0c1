#include "service/platform/linux/MixerLibrary.h"

#include "service/platform/linux/LazyLibrary.h"

namespace mvinternal {

namespace {

// The library by its fixed name, found where the system keeps its libraries; nothing from outside
// chooses what is loaded.
const char* const kLibraryName = "libSDL2_mixer-2.0.so.0";

} // namespace

const MixerLibrary* MixerLibrary::get() {
    // Never closed: the audio thread may call into it while the program ends.
    static const MixerLibrary* library = keepIfOpened(new MixerLibrary(), &MixerLibrary::open);
    return library;
}

bool MixerLibrary::open() {
    LazyLibrary library(kLibraryName, "MVAUDIO");
    if (!library.open()) {
        return false;
    }
    library.resolve(openAudio, "Mix_OpenAudio");
    library.resolve(querySpec, "Mix_QuerySpec");
    library.resolve(closeAudio, "Mix_CloseAudio");
    library.resolve(allocateChannels, "Mix_AllocateChannels");
    library.resolve(channelFinished, "Mix_ChannelFinished");
    library.resolve(loadWAV_RW, "Mix_LoadWAV_RW");
    library.resolve(quickLoadRAW, "Mix_QuickLoad_RAW");
    library.resolve(freeChunk, "Mix_FreeChunk");
    library.resolve(playChannelTimed, "Mix_PlayChannelTimed");
    library.resolve(pause, "Mix_Pause");
    library.resolve(resume, "Mix_Resume");
    library.resolve(haltChannel, "Mix_HaltChannel");
    library.resolve(volume, "Mix_Volume");
    library.resolve(setPanning, "Mix_SetPanning");
    return library.finish();
}

} // namespace mvinternal
