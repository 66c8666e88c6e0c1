/*
 * Gives one slot the attachment its latest key names. The switch is immediate, so alpha plays no
 * part, and before the first key the slot is untouched.
 */
#include "service/skeleton/AttachmentTimeline.h"

#include "service/skeleton/Skeleton.h"

namespace mvskeleton {

void AttachmentTimeline::apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float) const {
    const Key* key = keyAtOrBefore(time);
    if (!key) {
        return;
    }
    skeleton.getSlots()[static_cast<size_t>(slotIndex)].attachment =
        key->attachmentName.empty() ? nullptr : skeleton.getAttachment(slotIndex, key->attachmentName);
}

} // namespace mvskeleton
