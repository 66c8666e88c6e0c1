#pragma once

// The sound system on a frame stepper whose frames run the main-thread queue, over a resource folder of
// short generated sounds (or the build's placeholder sounds). Effects not given are missing: the start-up
// logs them, and the log is swallowed.

#include "gannet/base/GNServiceHooks.h"
#include "gannet/platform/GNFileFolders.h"
#include "service/audio/SoundEngine.h"
#include "src/audio/SoundSystem.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/SoundFixture.h"

#include <string>
#include <vector>

namespace kmtest {

class SoundSystemFixture : public SoundFixture {
protected:
    SoundSystemFixture() { gannet::setMainThreadTaskRunner(&mvutil::Framework::runMainThreadTasks); }
    ~SoundSystemFixture() override {
        kestrelmoor::SoundSystem::purgeSharedInstance();
        gannet::setMainThreadTaskRunner(nullptr);
    }

    // Short mono effects and short stereo music under these names.
    void addEffects(const std::vector<std::string>& names, int frames = 44100) {
        for (const std::string& name : names) {
            addSound(name, frames, 1, 22050);
        }
    }
    void addMusic(const std::vector<std::string>& names, int frames = 2205) {
        for (const std::string& name : names) {
            addSound(name, frames, 2, 44100);
        }
    }

    // Starts the sound system; what the start-up logs is kept in startLog.
    kestrelmoor::SoundSystem* start() {
        LogCapture capture;
        kestrelmoor::SoundSystem* system = kestrelmoor::SoundSystem::sharedInstance();
        startLog = capture.take();
        return system;
    }

    // Frames of the stepper for that many seconds of game time.
    void advance(double seconds) { stepper.step(static_cast<int>(seconds / stepper.dt() + 0.5)); }

    mvutil::SoundEngine* soundEngine() const { return mvutil::SoundEngine::sharedInstance(); }

    // Names of the engine's playing players, in start order.
    std::vector<std::string> playingSounds() const {
        std::vector<std::string> names;
        for (mvutil::AudioPlayer* player : soundEngine()->getActivePlayers()) {
            if (player->getState() == mvutil::AudioPlayer::kStatePlaying) {
                names.push_back(player->getSoundName());
            }
        }
        return names;
    }

    FrameStepper stepper{0.25};
    std::string startLog;
};

} // namespace kmtest
