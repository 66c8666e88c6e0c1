#pragma once

namespace mvutil {

// An object that owns OpenAL objects and can give them up and rebuild them (around a lost audio context,
// for example). Each one enters the sound engine's list after a successful set-up and leaves it when
// destroyed. Main thread only.
class IAudioResource {
public:
    virtual ~IAudioResource() = default;
    // Deletes the OpenAL objects, remembering what rebuilding them needs.
    virtual void releaseResource() = 0;
    virtual void restoreResource() = 0;
};

} // namespace mvutil
