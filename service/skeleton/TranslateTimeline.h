/*
 * Animates the position of one bone, with two values per key, x and y.
 */
#pragma once

#include "service/skeleton/CurveTimeline.h"

namespace mvskeleton {

class TranslateTimeline : public CurveTimeline<2> {
public:
    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events,
               float alpha) const override;
    // Index into the skeleton's getBones(); it must be in range for the skeleton passed to apply.
    int boneIndex = 0;
};

} // namespace mvskeleton
