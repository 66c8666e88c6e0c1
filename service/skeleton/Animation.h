#pragma once

#include "service/skeleton/Timeline.h"

#include <memory>
#include <string>
#include <vector>

namespace mvskeleton {

class EventTimeline;

class Animation {
public:
    // Poses the skeleton at the time; a looping animation wraps the times round its duration, so the
    // events keyed between the two times fire also across the wrap.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
               float alpha) const;
    // Null when the animation has no event keys.
    const EventTimeline* getEventTimeline() const;

    std::string name;
    float duration = 0.0f;
    std::vector<std::unique_ptr<Timeline>> timelines;
};

} // namespace mvskeleton
