#pragma once

#include "service/skeleton/KeyedTimeline.h"

#include <vector>

namespace mvskeleton {

struct DrawOrderKey {
    float time = 0.0f;
    // Slot indices in drawing order; empty for the setup order.
    std::vector<int> drawOrder;
};

class DrawOrderTimeline : public KeyedTimeline<DrawOrderKey> {
public:
    using Key = DrawOrderKey;
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
};

} // namespace mvskeleton
