/*
 * Declares a two-value curve timeline, x then y, that scales the bone at boneIndex in the
 * skeleton.
 */
#pragma once

#include "service/skeleton/CurveTimeline.h"

namespace mvskeleton {

class ScaleTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int boneIndex = 0;
};

} // namespace mvskeleton
