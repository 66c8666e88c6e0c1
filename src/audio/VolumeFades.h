#pragma once

// Volume tweens of a player for action sequences: each action holds the player (through a GNPtr bound
// into its function) as long as it exists. Main thread only.

#include "brisquell/actions/ChangeValueAction.h"
#include "gannet/actions/GNSequence.h"

namespace mvutil {
class AudioPlayer;
}

namespace kestrelmoor {

using VolumeTween = brisquell::ChangeValueAction<float>;

// The player's volume from from to to over the duration; a null player gives a tween that sets nothing.
VolumeTween* createVolumeTween(mvutil::AudioPlayer* player, float duration, float from, float to);
// From the player's volume now.
VolumeTween* fadeVolumeTo(mvutil::AudioPlayer* player, float duration, float to);
VolumeTween* fadeVolumeOut(mvutil::AudioPlayer* player, float duration);
// Silences the player at once; the sequence starts it and raises the volume to to.
gannet::GNSequence* fadeInAndPlay(mvutil::AudioPlayer* player, float duration, float to);
// Lowers the volume to 0, then stops the player.
gannet::GNSequence* fadeOutAndStop(mvutil::AudioPlayer* player, float duration);

} // namespace kestrelmoor
