/*
 * Defines keys that swap, by name, what a single slot shows.
 */
#pragma once

#include "service/skeleton/KeyedTimeline.h"

#include <string>

namespace mvskeleton {

struct AttachmentKey {
    float time = 0.0f;
    // Empty hides the slot's attachment.
    std::string attachmentName;
};

class AttachmentTimeline : public KeyedTimeline<AttachmentKey> {
public:
    using Key = AttachmentKey;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;

    // Has to be a valid index into the skeleton's slots by the time apply runs.
    int slotIndex = 0;
};

} // namespace mvskeleton
