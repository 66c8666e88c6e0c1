/*
 * Drives a player's volume from the progress t of an interval action. Both factories end in
 * initFade(), which stores the direction and whether a stop or start is due; update() then carries
 * that out once.
 */
#include "src/audio/SoundFadeAction.h"

namespace kestrelmoor {

SoundFadeAction* SoundFadeAction::createFadeOut(mvutil::AudioPlayer* player, bool stop, float duration) {
    return gannet::gnCreateAutoreleased<SoundFadeAction>(
        [&](SoundFadeAction* action) { return action->initFadeOut(player, stop, duration); });
}

SoundFadeAction* SoundFadeAction::createFadeIn(mvutil::AudioPlayer* player, bool start, float duration) {
    return gannet::gnCreateAutoreleased<SoundFadeAction>(
        [&](SoundFadeAction* action) { return action->initFadeIn(player, start, duration); });
}

bool SoundFadeAction::initFadeOut(mvutil::AudioPlayer* player, bool stop, float duration) {
    return initFade(player, true, stop, duration);
}

bool SoundFadeAction::initFadeIn(mvutil::AudioPlayer* player, bool start, float duration) {
    return initFade(player, false, start, duration);
}

bool SoundFadeAction::initFade(mvutil::AudioPlayer* player, bool fadeOut, bool withAction, float duration) {
    if (!initWithDuration(duration)) {
        return false;
    }
    mFadeOut = fadeOut;
    mActionPending = withAction;
    mPlayer = player;
    return true;
}

void SoundFadeAction::update(float t) {
    if (!mPlayer) {
        return;
    }
    if (mFadeOut) {
        mPlayer->setVolume(1.0f - t);
        // The flag is cleared first, so a repeated update at t = 1 cannot stop the player or
        // report its completion twice.
        if (t >= 1.0f && mActionPending) {
            mActionPending = false;
            mPlayer->stop();
            mPlayer->notifyCompletion();
        }
        return;
    }
    // The volume is set before play(), so a fade-in does not start with a burst at the player's
    // previous level.
    mPlayer->setVolume(t);
    if (mActionPending) {
        mActionPending = false;
        mPlayer->play();
    }
}

} // namespace kestrelmoor
