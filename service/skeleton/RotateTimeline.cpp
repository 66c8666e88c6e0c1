/*
 * Turns a bone towards its setup rotation plus the keyed angle. Alpha sets how much of the
 * remaining turn is taken, and nothing changes when valuesAt gives no value.
 */
#include "service/skeleton/RotateTimeline.h"

#include "service/skeleton/Skeleton.h"

namespace mvskeleton {

void RotateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float angle[1];
    if (!valuesAt(time, angle, true)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    bone.rotation += shortestTurn(bone.getData().rotation + angle[0] - bone.rotation) * alpha;
}

} // namespace mvskeleton
