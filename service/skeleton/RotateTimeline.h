/*
 * Declares a one-value curve timeline that rotates the bone at boneIndex, an index into the
 * skeleton's bones.
 */
#pragma once

#include "service/skeleton/CurveTimeline.h"

namespace mvskeleton {

class RotateTimeline : public CurveTimeline<1> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    int boneIndex = 0;
};

} // namespace mvskeleton
