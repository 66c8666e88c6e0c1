#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/base/GNRetained.h"
#include "service/audio/AudioPlayer.h"

namespace kestrelmoor {

// Fades a player's own volume over the whole range, from 1 to 0 (out) or from 0 to 1 (in); the channel
// volume still applies on top. A fade-out can stop the player at its end (running its completion listener
// as if it had finished), a fade-in can start it on its first step. Keeps the player alive while it
// exists. Main thread only.
class SoundFadeAction : public gannet::GNActionInterval {
public:
    // Autoreleased; null when the duration cannot be set.
    static SoundFadeAction* createFadeOut(mvutil::AudioPlayer* player, bool stop, float duration);
    static SoundFadeAction* createFadeIn(mvutil::AudioPlayer* player, bool start, float duration);

    bool initFadeOut(mvutil::AudioPlayer* player, bool stop, float duration);
    bool initFadeIn(mvutil::AudioPlayer* player, bool start, float duration);

    void update(float t) override;

private:
    bool initFade(mvutil::AudioPlayer* player, bool fadeOut, bool withAction, float duration);

    gannet::GNRetained<mvutil::AudioPlayer> mPlayer;
    bool mFadeOut = true;
    // The stop or start still to be done.
    bool mActionPending = true;
};

} // namespace kestrelmoor
