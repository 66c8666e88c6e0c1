/*
 * Blends a slot's colour towards the keyed one.
 */
#include "service/skeleton/ColorTimeline.h"

#include "service/skeleton/Skeleton.h"

namespace mvskeleton {

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha) const {
    float rgba[4];
    if (!valuesAt(time, rgba, false)) {
        return;
    }
    Color& color = skeleton.getSlots()[static_cast<size_t>(slotIndex)].color;
    // Alpha moves the channel part of the way: from 1 towards a keyed 0, an alpha of 0.25 gives
    // 0.75.
    color.r += (rgba[0] - color.r) * alpha;
    color.g += (rgba[1] - color.g) * alpha;
    color.b += (rgba[2] - color.b) * alpha;
    color.a += (rgba[3] - color.a) * alpha;
}

} // namespace mvskeleton
