/*
 * Computes one box around the bounding-box attachments shown by a skeleton's slots and tests
 * points against it. update starts from an inverted box and widens it vertex by vertex, so the
 * skeleton's world transforms must be current beforehand. The box is a snapshot: later movement
 * shows after another update.
 */
#include "service/skeleton/SkeletonBounds.h"

#include "service/skeleton/BoundingBoxAttachment.h"
#include "service/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

namespace mvskeleton {

void SkeletonBounds::update(const Skeleton& skeleton) {
    // With minimum above maximum the box counts as empty and containsPoint fails until a vertex is
    // added.
    mMinX = mMinY = std::numeric_limits<float>::max();
    mMaxX = mMaxY = std::numeric_limits<float>::lowest();
    for (const Slot& slot : skeleton.getSlots()) {
        if (!slot.attachment || slot.attachment->type() != AttachmentType::BoundingBox) {
            continue;
        }
        static_cast<const BoundingBoxAttachment*>(slot.attachment)->computeWorldVertices(slot.getBone(), mWorldVertices);
        for (size_t i = 0; i + 1 < mWorldVertices.size(); i += 2) {
            mMinX = std::min(mMinX, mWorldVertices[i]);
            mMaxX = std::max(mMaxX, mWorldVertices[i]);
            mMinY = std::min(mMinY, mWorldVertices[i + 1]);
            mMaxY = std::max(mMaxY, mWorldVertices[i + 1]);
        }
    }
}

bool SkeletonBounds::containsPoint(float x, float y) const {
    return mMinX <= x && x <= mMaxX && mMinY <= y && y <= mMaxY;
}

} // namespace mvskeleton
