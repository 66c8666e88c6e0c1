/*
 * Keeps a chain of entries per track and turns passing time into poses and notifications. update
 * moves the clocks and promotes queued entries through setCurrent; apply then poses the skeleton
 * from those clocks and compares them with lastAppliedTime to find what was passed. While they
 * work, notifications only collect in mPending, and dispatch delivers them at the end, so a
 * listener can change tracks without disturbing a loop over mTracks.
 */
#include "service/skeleton/AnimationState.h"

#include "service/skeleton/Skeleton.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mvskeleton {

namespace {

// Whole passes of the duration in the time; 0 before the start.
int passesIn(float time, float duration) {
    // A zero duration cannot be divided by; it counts as no passes, so such a looping animation
    // never completes.
    if (time <= 0 || duration <= 0) {
        return 0;
    }
    // Capped before the cast, as converting a double beyond the range of int is undefined. 5 s of
    // a 2 s animation gives 2.
    return static_cast<int>(std::min(std::floor(static_cast<double>(time) / duration), double{INT_MAX}));
}

} // namespace

AnimationState::AnimationState() = default;

AnimationState::~AnimationState() = default;

void AnimationState::setListener(Listener listener) {
    mListener = std::move(listener);
}

void AnimationState::setMix(const Animation* from, const Animation* to, float duration) {
    // The pair is ordered: a mix from A to B does not apply from B to A.
    mMixes[{from, to}] = duration;
}

float AnimationState::getMix(const Animation* from, const Animation* to) const {
    auto found = mMixes.find({from, to});
    return found == mMixes.end() ? 0.0f : found->second;
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (!animation) {
        return nullptr;
    }
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    setCurrent(trackIndex, std::move(entry));
    dispatch();
    // Looked up again, because a listener called by dispatch may already have replaced or cleared
    // the new entry.
    return getCurrent(trackIndex);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay) {
    if (!animation) {
        return nullptr;
    }
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    TrackEntry* last = getCurrent(trackIndex);
    if (!last) {
        // With no entry to follow, the delay becomes negative time: 0.5 starts the clock at -0.5,
        // and apply skips the track until it reaches 0. Start is still notified now.
        entry->time = -std::max(delay, 0.0f);
        setCurrent(trackIndex, std::move(entry));
        dispatch();
        return getCurrent(trackIndex);
    }
    while (last->next) {
        last = last->next.get();
    }
    // After a 2 s animation a delay of -0.25 gives 1.75, so this entry takes over before the other
    // has played out. A looping entry gives way at that moment too.
    entry->delay = std::max(last->animation->duration + delay, 0.0f);
    entry->trackIndex = trackIndex;
    last->next = std::move(entry);
    return last->next.get();
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    auto found = mTracks.find(trackIndex);
    return found == mTracks.end() ? nullptr : found->second.get();
}

void AnimationState::clearTrack(int trackIndex) {
    if (mTracks.erase(trackIndex) > 0) {
        notify(trackIndex, AnimationEventType::End);
        dispatch();
    }
}

void AnimationState::clearTracks() {
    std::vector<int> cleared;
    for (const auto& track : mTracks) {
        cleared.push_back(track.first);
    }
    mTracks.clear();
    for (int trackIndex : cleared) {
        notify(trackIndex, AnimationEventType::End);
    }
    dispatch();
}

void AnimationState::update(float delta) {
    for (auto& track : mTracks) {
        TrackEntry& entry = *track.second;
        entry.time += delta;
        // The entry fading out keeps playing during the mix.
        if (entry.previous) {
            entry.previous->time += delta;
            entry.mixTime += delta;
        }
    }
    for (auto& track : mTracks) {
        // The slot is taken over by the queued entry; its overshoot carries on, so timing stays exact.
        while (track.second->next && track.second->time >= track.second->next->delay) {
            // Detached first, since setCurrent drops whatever is still queued on the entry it
            // replaces.
            std::unique_ptr<TrackEntry> next = std::move(track.second->next);
            // At 2.3 s with a delay of 2 the next entry begins at 0.3. A long step can pass
            // through several entries this way.
            next->time = track.second->time - next->delay;
            setCurrent(track.first, std::move(next));
        }
    }
    dispatch();
}

void AnimationState::apply(Skeleton& skeleton) {
    std::vector<Event> events;
    std::vector<int> finished;
    for (auto& track : mTracks) {
        TrackEntry& entry = *track.second;
        const float duration = entry.animation->duration;
        if (entry.time < 0) {
            continue;
        }
        // A played-out animation that does not loop holds its last pose.
        const float time = entry.loop ? entry.time : std::min(entry.time, duration);
        float alpha = 1.0f;
        if (entry.previous) {
            TrackEntry& previous = *entry.previous;
            const float previousTime =
                previous.loop ? previous.time : std::min(previous.time, previous.animation->duration);
            // The old entry is posed at full strength first, so that the new one blends over it by
            // alpha. Passing null for the events keeps the fading animation from firing its keys.
            previous.animation->apply(skeleton, previous.lastAppliedTime, previousTime, previous.loop, nullptr, 1.0f);
            previous.lastAppliedTime = previousTime;
            // 0.1 s into a 0.4 s mix gives 0.25.
            alpha = entry.mixDuration > 0 ? entry.mixTime / entry.mixDuration : 1.0f;
            if (alpha >= 1.0f) {
                alpha = 1.0f;
                entry.previous.reset();
            }
        }
        // Event timelines append to the vector, so without this a track would report the events of
        // the one before it again.
        events.clear();
        entry.animation->apply(skeleton, entry.lastAppliedTime, time, entry.loop, &events, alpha);
        for (const Event& event : events) {
            notify(track.first, AnimationEventType::Event, &event);
        }
        if (entry.loop) {
            // The -1 of a fresh entry counts as 0 passes. Going from 3.5 s to 6.5 s of a 2 s
            // animation moves from 1 to 3, which sends a single Complete with loopCount 3.
            const int before = passesIn(entry.lastAppliedTime, duration);
            const int after = passesIn(time, duration);
            if (after > before) {
                notify(track.first, AnimationEventType::Complete, nullptr, after);
            }
        } else if (entry.lastAppliedTime < duration && time >= duration) {
            // The time is capped at the duration, so lastAppliedTime equals it from here on and a
            // held pose does not complete twice.
            notify(track.first, AnimationEventType::Complete, nullptr, 1);
        }
        // Only now, as the events and completions above are measured from the old value.
        entry.lastAppliedTime = time;
        // With an entry queued the track stays, holding its last pose until update promotes that
        // entry. Erasing waits until after the loop, which still stands on this track.
        if (!entry.loop && time >= duration && !entry.next) {
            finished.push_back(track.first);
        }
    }
    for (int trackIndex : finished) {
        mTracks.erase(trackIndex);
        notify(trackIndex, AnimationEventType::End);
    }
    dispatch();
}

// Takes ownership of the entry and makes it current, notifying End for the old one before Start
// for the new one.
void AnimationState::setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry) {
    entry->trackIndex = trackIndex;
    std::unique_ptr<TrackEntry>& current = mTracks[trackIndex];
    if (current) {
        std::unique_ptr<TrackEntry> old = std::move(current);
        notify(trackIndex, AnimationEventType::End);
        const float mix = getMix(old->animation, entry->animation);
        if (mix > 0) {
            // The old entry loses its queue and its own unfinished fade, so at most two entries
            // are posed per track and the chain of previous entries cannot grow.
            old->next.reset();
            old->previous.reset();
            entry->previous = std::move(old);
            entry->mixTime = 0.0f;
            entry->mixDuration = mix;
        }
    }
    current = std::move(entry);
    notify(trackIndex, AnimationEventType::Start);
}

// Copies the event, because the vector it points into is reused or gone by the time dispatch runs.
void AnimationState::notify(int trackIndex, AnimationEventType type, const Event* event, int loopCount) {
    mPending.push_back({trackIndex, type, event ? *event : Event(), loopCount});
}

void AnimationState::dispatch() {
    // A listener that changes tracks comes back here; the outer loop delivers what it added, in
    // order.
    if (mDispatching) {
        return;
    }
    mDispatching = true;
    // By index: a listener may add notifications (and the vector may move) while one is delivered.
    for (size_t i = 0; i < mPending.size(); ++i) {
        // A copy, as the listener may grow the vector and move its elements.
        const Notification notification = mPending[i];
        if (mListener) {
            mListener(notification.trackIndex, notification.type,
                      notification.type == AnimationEventType::Event ? &notification.event : nullptr,
                      notification.loopCount);
        }
    }
    mPending.clear();
    mDispatching = false;
}

} // namespace mvskeleton
