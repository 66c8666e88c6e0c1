#pragma once

#include <vector>

namespace mvskeleton {

struct Event;
class Skeleton;

// One animated property; keys in ascending time.
class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton at the time, blended with its current pose by alpha (1 replaces it). Events keyed
    // after lastTime and up to time are appended to events when given.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
                       float alpha) const = 0;
    virtual float getDuration() const = 0;
};

} // namespace mvskeleton
