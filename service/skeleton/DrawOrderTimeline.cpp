/*
 * Rearranges the skeleton's draw order to match the latest key, leaving the slots themselves in
 * place.
 */
#include "service/skeleton/DrawOrderTimeline.h"

#include "service/skeleton/Skeleton.h"

#include <cstddef>

namespace mvskeleton {

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float) const {
    const Key* key = keyAtOrBefore(time);
    if (!key) {
        return;
    }
    std::vector<Slot>& slots = skeleton.getSlots();
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    for (size_t i = 0; i < drawOrder.size(); ++i) {
        // A key that is not empty needs an index for every place in the draw order.
        drawOrder[i] = &slots[key->drawOrder.empty() ? i : static_cast<size_t>(key->drawOrder[i])];
    }
}

} // namespace mvskeleton
