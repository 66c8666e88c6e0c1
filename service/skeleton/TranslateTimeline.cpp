/*
 * Moves one bone toward its data position plus a keyed offset, by the share alpha gives.
 */
#include "service/skeleton/TranslateTimeline.h"

#include "service/skeleton/Skeleton.h"

namespace mvskeleton {

void TranslateTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float offset[2];
    if (!valuesAt(time, offset, false)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<size_t>(boneIndex)];
    // Keys are offsets from the data position, not absolute: with data x 10, offset 5, current x
    // 11 and alpha 0.5, x becomes 11 + (15 - 11) * 0.5 = 13.
    bone.x += (bone.getData().x + offset[0] - bone.x) * alpha;
    bone.y += (bone.getData().y + offset[1] - bone.y) * alpha;
}

} // namespace mvskeleton
