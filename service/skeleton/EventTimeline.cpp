/*
 * Collects the events whose keys were passed between two times.
 */
#include "service/skeleton/EventTimeline.h"

#include <cfloat>

namespace mvskeleton {

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<Event>* fired, float) const {
    if (!fired || events.empty()) {
        return;
    }
    auto fireAfter = [this, fired](float after, float upTo) {
        for (const Event& event : events) {
            // Excluding the start and including the end makes a key on the border of two steps
            // fire once.
            if (event.time > after && event.time <= upTo) {
                fired->push_back(event);
            }
        }
    };
    if (lastTime > time) {
        // Wrapped round the end of a looping animation.
        fireAfter(lastTime, FLT_MAX);
        // Below 0, so that keys at 0 fire after the wrap.
        lastTime = -1.0f;
    }
    fireAfter(lastTime, time);
}

} // namespace mvskeleton
