/*
 * Holds the state the concrete players share and turns a player's own volume and pan into what is
 * really heard. The engine and the pool are looked up again at each use, by engine id and pool
 * name, so no pointer to either is stored. An end of playback goes from queuePlaybackFinished to
 * onPlaybackFinished and on to the pool; notifyCompletion then resets the state and calls the
 * listener.
 */
#include "service/audio/AudioPlayer.h"

#include "service/audio/SoundEngine.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResource.h"
#include "service/core/Framework.h"

#include <algorithm>
#include <cmath>

namespace mvutil {

AudioPlayer::~AudioPlayer() {
    if (mSoundResource) {
        mSoundResource->release();
    }
}

bool AudioPlayer::init(const std::string& poolName, const std::string& soundName) {
    mPoolName = poolName;
    mSoundName = soundName;
    mState = kStateStopped;
    const SoundEngine* engine = SoundEngine::peekSharedInstance();
    // The id ties the player to this engine: getEngine compares it, so a player that outlives its
    // engine gets null and doesn't touch a newer one.
    mEngineId = engine ? engine->getInstanceId() : 0;
    if (SoundPool* pool = getPool()) {
        mChannel = pool->getChannel();
    }
    return true;
}

void AudioPlayer::setVolume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioPlayer::setPan(float pan) {
    mPan = std::clamp(pan, -1.0f, 1.0f);
}

void AudioPlayer::notifyCompletion() {
    // Stopped before the listener runs, so that a listener may start this player again.
    mState = kStateStopped;
    if (mListenerTarget && mListenerSelector) {
        // Through locals: GCC's sanitizer misreads a member-pointer call made on members.
        gannet::GNObject* target = mListenerTarget;
        CompletionSelector selector = mListenerSelector;
        (target->*selector)(this);
    }
}

void AudioPlayer::onPlaybackFinished() {
    if (SoundPool* pool = getPool()) {
        pool->onPlayerFinished(this);
    }
    // Last, because this may be the final reference and destroy the player.
    release();
}

void AudioPlayer::setSoundResource(SoundResource* resource) {
    gannet::gnAssignRetained(mSoundResource, resource);
}

void AudioPlayer::setCompletionListener(gannet::GNObject* target, CompletionSelector selector) {
    mListenerTarget = target;
    mListenerSelector = selector;
}

float AudioPlayer::getOutputGain() const {
    const SoundEngine* engine = getEngine();
    if (!engine || engine->isMuted(mChannel)) {
        return 0.0f;
    }
    // A volume of 0.5 on a channel at 0.8 gives 0.4.
    return mVolume * engine->getVolume(mChannel);
}

float AudioPlayer::getOutputPan() const {
    const SoundEngine* engine = getEngine();
    return engine && engine->isStereoSwapped() ? -mPan : mPan;
}

SoundEngine* AudioPlayer::getEngine() const {
    SoundEngine* engine = SoundEngine::peekSharedInstance();
    return engine && engine->getInstanceId() == mEngineId ? engine : nullptr;
}

SoundPool* AudioPlayer::getPool() const {
    const SoundEngine* engine = getEngine();
    return engine ? engine->getSoundPool(mPoolName) : nullptr;
}

bool AudioPlayer::isChannelEnabled() const {
    const SoundEngine* engine = getEngine();
    return engine && engine->isEnabled(mChannel);
}

void AudioPlayer::queuePlaybackFinished() {
    // The queued lambda holds a bare pointer; this reference keeps the player alive until it has
    // run.
    retain();
    Framework::runOnMainThread([this] { onPlaybackFinished(); });
}

void AudioPlayer::getPanPosition(float position[3]) const {
    constexpr double kHalfPi = 1.5707963267948966;
    const float pan = getOutputPan();
    // The angles are computed in double precision and rounded to float before the cosine and sine.
    const auto left = static_cast<float>((pan - 1.0f) * kHalfPi);
    const auto right = static_cast<float>((pan + 1.0f) * kHalfPi);
    // The point lies on a unit circle around the listener, so panning doesn't change the distance.
    // Pan 0.5 gives angles of -45 and 135 degrees, hence about (0.707, 0, 0.707).
    position[0] = std::cos(left);
    position[1] = 0.0f;
    position[2] = std::sin(right);
}

} // namespace mvutil
