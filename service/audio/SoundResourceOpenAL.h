#pragma once

#include "service/audio/IAudioResource.h"
#include "service/audio/SoundResource.h"

namespace mvutil {

// An effect decoded once into one OpenAL buffer; the decoded samples are freed after the upload. Main
// thread only.
class SoundResourceOpenAL : public SoundResource, public IAudioResource {
public:
    ~SoundResourceOpenAL() override;

    // Reads and decodes "sounds/<name>.ogg" and uploads it; false (logged) for a missing, empty or
    // undecodable file and for OpenAL errors. The buffer has the file's own format.
    bool init(const std::string& poolName, const std::string& soundName) override;
    virtual void releaseBuffer();
    // Decodes the file again and uploads it when the buffer was released.
    virtual void restoreBuffer();
    void releaseResource() override { releaseBuffer(); }
    void restoreResource() override { restoreBuffer(); }

    unsigned getBuffer() const { return mBuffer; }
    // AL_FORMAT_MONO16 or AL_FORMAT_STEREO16; 0 before the first upload.
    int getFormat() const { return mFormat; }
    int getDataSize() const { return mDataSize; }
    int getFrequency() const { return mFrequency; }

private:
    // Steps shared by the first load and a restore.
    bool loadBuffer();

    unsigned mBuffer = 0;
    int mFormat = 0;
    int mDataSize = 0;
    int mFrequency = 0;
    int mChannelCount = 0;
};

} // namespace mvutil
