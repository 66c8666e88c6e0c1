/*
 * Plays one named effect at a time and holds its player until the sound ends, is stopped or is let
 * go. play() registers onFinished as the player's listener, and detach() takes back both listener
 * and hold.
 */
#include "src/audio/TrackedSound.h"

#include "src/audio/SoundSystem.h"

namespace kestrelmoor {

TrackedSound::~TrackedSound() {
    detach();
}

void TrackedSound::play(const std::string& name) {
    stop();
    SoundSystem* sounds = SoundSystem::peekSharedInstance();
    mvutil::AudioPlayer* player = sounds && !name.empty() ? sounds->getSound(name) : nullptr;
    if (!player) {
        return;
    }
    player->setVolume(1.0f);
    player->setCompletionListener(this, mvutil::AudioPlayer::completionSelector(&TrackedSound::onFinished));
    player->play();
    // Only a player that really started is held; for the others the listener is taken off again,
    // so that no call reaches this object.
    if (player->getState() == mvutil::AudioPlayer::kStatePlaying) {
        mPlayer = player;
    } else {
        player->setCompletionListener(nullptr, nullptr);
    }
}

void TrackedSound::replace(const std::string& name) {
    detach();
    play(name);
}

void TrackedSound::stop() {
    // Keeps the player alive past detach(), which drops the member's hold.
    gannet::GNRetained<mvutil::AudioPlayer> player(mPlayer.get());
    // Forgotten first: stopping runs the completion listener.
    detach();
    if (player && player->getState() != mvutil::AudioPlayer::kStateStopped) {
        player->stop();
    }
}

void TrackedSound::onFinished(mvutil::AudioPlayer* player) {
    if (player && player == mPlayer.get()) {
        detach();
    }
}

void TrackedSound::detach() {
    if (mPlayer) {
        mPlayer->setCompletionListener(nullptr, nullptr);
        mPlayer.reset();
    }
}

} // namespace kestrelmoor
