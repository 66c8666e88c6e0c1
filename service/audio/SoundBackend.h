#pragma once

#include "gannet/base/GNObject.h"

#include <string>

namespace mvutil {

class AudioPlayer;
class SoundPool;
class SoundResource;

// The factory of one channel's players, pools and resources. Everything it makes is set up through its
// init and autoreleased; an object whose set-up fails is deleted and null comes back. Main thread only.
class SoundBackend : public gannet::GNObject {
public:
    // Whether the backend can be used.
    virtual bool init() = 0;
    virtual AudioPlayer* createPlayer(const std::string& poolName, const std::string& soundName) = 0;
    // A plain pool on every backend.
    virtual SoundPool* createSoundPool(const std::string& name, int maxPlayers, int channel, int sampleRate,
                                       int channelCount);
    virtual SoundResource* createSoundResource(const std::string& poolName, const std::string& soundName) = 0;

    // Constructs the object, runs its init (pool name, sound name) and autoreleases it; null when the
    // init fails.
    template <typename Object>
    static Object* createInitialised(const std::string& poolName, const std::string& soundName) {
        return gannet::gnCreateAutoreleased<Object>(
            [&](Object* object) { return object->init(poolName, soundName); });
    }
};

// Whether "sounds/<name>.m4a" can be opened: the platform audio player then plays that file itself.
bool soundFileExists(const std::string& soundName);

} // namespace mvutil
