/*
 * Keys the four colour channels of one slot, with a curve between keys.
 */
#pragma once

#include "service/skeleton/CurveTimeline.h"

namespace mvskeleton {

class ColorTimeline : public CurveTimeline<4> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int slotIndex = 0;
};

} // namespace mvskeleton
