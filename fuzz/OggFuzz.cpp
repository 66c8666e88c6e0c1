// Sound files are read from the resource folder as they come: whole-file decoding into samples and the
// in-memory audio file built from them, and the streaming player's piecewise reads into an OpenAL buffer
// (on OpenAL Soft's null device). The audio file must read back as the samples it was built from.
#include "service/audio/CafData.h"
#include "service/audio/OggVorbisData.h"
#include "service/audio/SoundResourceOpenALStream.h"

#include "FuzzSupport.h"
#include "gannet/base/GNAutoreleasePool.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string soundPath;
ALuint buffer = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    kmfuzz::require(context && alcMakeContextCurrent(context));
    alGenBuffers(1, &buffer);
    char folder[] = "/tmp/km-fuzz-ogg-XXXXXX";
    kmfuzz::require(mkdtemp(folder) != nullptr);
    const std::string sounds = std::string(folder) + "/sounds";
    kmfuzz::require(mkdir(sounds.c_str(), 0700) == 0);
    soundPath = sounds + "/fuzz.ogg";
    gannet::gnSetResourceRootPath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mvinternal::DecodedSound sound;
    if (mvinternal::decodeOggVorbis(data, static_cast<int64_t>(size), &sound)) {
        kmfuzz::require(sound.frames > 0 && (sound.channels == 1 || sound.channels == 2));
        const std::vector<unsigned char> caf =
            mvinternal::buildCaf(sound.samples.data(), sound.frames, sound.channels, sound.sampleRate);
        mvinternal::CafAudio audio;
        kmfuzz::require(mvinternal::parseCaf(caf.data(), caf.size(), &audio));
        kmfuzz::require(
            std::memcmp(audio.samples, caf.data() + mvinternal::kCafHeaderSize, audio.sampleBytes) == 0);
        kmfuzz::require(audio.channels == sound.channels &&
                        audio.sampleBytes == static_cast<size_t>(sound.byteSize()));
        kmfuzz::readBufferEnds(audio.samples, audio.sampleBytes);
    }

    FILE* file = std::fopen(soundPath.c_str(), "wb");
    kmfuzz::require(file != nullptr);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    auto* stream = gannet::gnCreateAutoreleased<mvutil::SoundResourceOpenALStream>(
        [](mvutil::SoundResourceOpenALStream* resource) { return resource->init("music", "fuzz"); });
    if (stream) {
        const std::unique_ptr<mvinternal::OggVorbisDecoder> decoder = stream->openDecoder();
        // Looping reads of a stream that rewinds must not run on for ever: a bounded number of chunks.
        const bool loop = size > 0 && (data[0] & 1);
        for (int chunk = 0; chunk < 64 && stream->readChunk(decoder.get(), buffer, loop) > 0; ++chunk) {
        }
    }
    gannet::GNPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    return 0;
}
