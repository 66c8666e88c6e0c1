/*
 * Hands one pair of times to the timelines in their stored order, wrapped into the duration when
 * looping.
 */
#include "service/skeleton/Animation.h"

#include "service/skeleton/EventTimeline.h"

#include <cmath>

namespace mvskeleton {

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha) const {
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
        // A start of 0 or below is left alone, so the -1 of a fresh entry still fires keys at 0.
        // With duration 2, times 1.9 and 2.1 become 1.9 and 0.1.
        if (lastTime > 0) {
            lastTime = std::fmod(lastTime, duration);
        }
    }
    for (const std::unique_ptr<Timeline>& timeline : timelines) {
        timeline->apply(skeleton, lastTime, time, events, alpha);
    }
}

const EventTimeline* Animation::getEventTimeline() const {
    for (const std::unique_ptr<Timeline>& timeline : timelines) {
        if (auto* events = dynamic_cast<const EventTimeline*>(timeline.get())) {
            return events;
        }
    }
    return nullptr;
}

} // namespace mvskeleton
