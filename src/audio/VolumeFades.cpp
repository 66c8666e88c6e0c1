/*
 * Builds volume tweens for a player and the two-step sequences that pair a tween with playing or
 * stopping it. The fades all end in createVolumeTween; apart from the silencing in fadeInAndPlay,
 * nothing is heard until the caller runs the returned action.
 */
#include "src/audio/VolumeFades.h"

#include "brisquell/actions/LambdaAction.h"
#include "brisquell/actions/LambdaDelayedAction.h"
#include "gannet/base/GNPtr.h"
#include "service/audio/AudioPlayer.h"

using gannet::GNPtr;
using mvutil::AudioPlayer;

namespace kestrelmoor {

VolumeTween* createVolumeTween(AudioPlayer* player, float duration, float from, float to) {
    return VolumeTween::create(
        [held = GNPtr<AudioPlayer>(player)](float volume) {
            if (held) {
                held->setVolume(volume);
            }
        },
        from, to, duration);
}

VolumeTween* fadeVolumeTo(AudioPlayer* player, float duration, float to) {
    // The starting volume is read when the action is made: made at 0.8 and run once the volume is
    // 0.3, the tween still starts from 0.8.
    return createVolumeTween(player, duration, player ? player->getVolume() : 0.0f, to);
}

VolumeTween* fadeVolumeOut(AudioPlayer* player, float duration) {
    return fadeVolumeTo(player, duration, 0.0f);
}

gannet::GNSequence* fadeInAndPlay(AudioPlayer* player, float duration, float to) {
    if (player) {
        // Must come before fadeVolumeTo below reads the volume, so that the fade starts from 0.
        player->setVolume(0.0f);
    }
    brisquell::LambdaDelayedAction* start =
        brisquell::LambdaDelayedAction::create([held = GNPtr<AudioPlayer>(player)] {
            if (held) {
                held->play();
            }
        });
    return gannet::GNSequence::createWithTwoActions(start, fadeVolumeTo(player, duration, to));
}

gannet::GNSequence* fadeOutAndStop(AudioPlayer* player, float duration) {
    brisquell::LambdaAction* stop = brisquell::LambdaAction::create([held = GNPtr<AudioPlayer>(player)] {
        if (held) {
            held->stop();
        }
    });
    return gannet::GNSequence::createWithTwoActions(fadeVolumeOut(player, duration), stop);
}

} // namespace kestrelmoor
