/*
 * Blends a bone's scale towards its setup scale times the keyed factors. With setup 2, factor 1.5,
 * current scale 2 and alpha 0.5, the target is 3 and the result 2.5.
 */
#include "service/skeleton/ScaleTimeline.h"

#include "service/skeleton/Skeleton.h"

namespace mvskeleton {

void ScaleTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float scale[2];
    if (!valuesAt(time, scale, false)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    bone.scaleX += (bone.getData().scaleX * scale[0] - bone.scaleX) * alpha;
    bone.scaleY += (bone.getData().scaleY * scale[1] - bone.scaleY) * alpha;
}

} // namespace mvskeleton
