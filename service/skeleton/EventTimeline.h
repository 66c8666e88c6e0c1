/*
 * Keeps an animation's timed events as its own keys and takes its duration from the last one, or
 * zero when there are none.
 */
#pragma once

#include "service/skeleton/SkeletonData.h"
#include "service/skeleton/Timeline.h"

#include <vector>

namespace mvskeleton {

class EventTimeline : public Timeline {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    float getDuration() const override { return events.empty() ? 0.0f : events.back().time; }

    // In ascending time.
    std::vector<Event> events;
};

} // namespace mvskeleton
