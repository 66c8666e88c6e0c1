/*
 * Starts a sound by name when the action starts: create stores the pool, sound and volume, and
 * startWithTarget asks the engine for a player.
 */
#include "service/audio/PlaySoundAction.h"

#include "service/audio/AudioPlayer.h"
#include "service/audio/SoundEngine.h"

namespace mvutil {

PlaySoundAction* PlaySoundAction::create(const std::string& poolName, const std::string& soundName,
                                         float volume) {
    return gannet::gnCreateAutoreleased<PlaySoundAction>([&](PlaySoundAction* action) {
        action->mPoolName = poolName;
        action->mSoundName = soundName;
        action->mVolume = volume;
        return true;
    });
}

void PlaySoundAction::startWithTarget(gannet::GNNode* target) {
    gannet::GNActionInstant::startWithTarget(target);
    // Without a player the action passes in silence; the volume is set before play, so that the
    // sound starts at it.
    if (AudioPlayer* player = SoundEngine::sharedInstance()->createPlayer(mPoolName, mSoundName)) {
        player->setVolume(mVolume);
        player->play();
    }
}

} // namespace mvutil
