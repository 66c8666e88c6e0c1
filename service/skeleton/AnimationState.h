#pragma once

// Plays animations on numbered tracks: each track has a current entry, and entries queued after it; a new
// entry may cross-fade from the one it replaces. Tracks are applied in ascending number, so a higher
// track wins where two key the same property. Plain data, used from one thread at a time.

#include "service/skeleton/SkeletonData.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace mvskeleton {

class Skeleton;

struct TrackEntry {
    const Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    // Seconds the entry waits, counted from the start of the entry before it; the moment it starts.
    float delay = 0.0f;
    // Seconds played; negative while a delayed first entry waits.
    float time = 0.0f;
    // The time of the last apply; events keyed after it and up to the time fire at the next apply.
    float lastAppliedTime = -1.0f;
    float mixTime = 0.0f;
    float mixDuration = 0.0f;
    // Still posed, fading out, while this entry fades in.
    std::unique_ptr<TrackEntry> previous;
    std::unique_ptr<TrackEntry> next;
};

enum class AnimationEventType { Start, End, Complete, Event };

class AnimationState {
public:
    // Start: an entry became current. End: a current entry was replaced or cleared, or a non-looping one
    // played to its end with nothing queued after it. Complete: an entry played its animation once more
    // (loopCount passes so far). Event: a key of an event timeline passed.
    using Listener = std::function<void(int trackIndex, AnimationEventType type, const Event* event, int loopCount)>;

    AnimationState();
    ~AnimationState();

    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Called after each update, apply or track change that produced notifications; a listener may change
    // the tracks.
    void setListener(Listener listener);

    // The cross-fade from one animation to another; 0 (the default) switches at once.
    void setMix(const Animation* from, const Animation* to, float duration);
    float getMix(const Animation* from, const Animation* to) const;

    // Replaces the track's entry and whatever was queued after it. The entry lives until it is replaced,
    // cleared or ends; null for a null animation.
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queues the animation after the last entry of the track, to start once that entry has played its
    // animation once and then the delay has passed; on an empty track it starts after the delay.
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTrack(int trackIndex);
    void clearTracks();

    // Moves every track on by delta seconds and starts queued entries that are due.
    void update(float delta);
    // Poses the skeleton from every track and fires the events, completions and ends the times passed.
    void apply(Skeleton& skeleton);

private:
    struct Notification {
        int trackIndex;
        AnimationEventType type;
        Event event;
        int loopCount;
    };

    void setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry);
    void notify(int trackIndex, AnimationEventType type, const Event* event = nullptr, int loopCount = 0);
    // Hands the notifications to the listener in order, also those its calls add.
    void dispatch();

    std::map<int, std::unique_ptr<TrackEntry>> mTracks;
    std::map<std::pair<const Animation*, const Animation*>, float> mMixes;
    Listener mListener;
    std::vector<Notification> mPending;
    bool mDispatching = false;
};

} // namespace mvskeleton
