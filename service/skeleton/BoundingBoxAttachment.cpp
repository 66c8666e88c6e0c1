/*
 * Moves a polygon from its bone's space to world space, using the bone's current world transform.
 */
#include "service/skeleton/BoundingBoxAttachment.h"

#include "service/skeleton/Bone.h"

#include <cstddef>

namespace mvskeleton {

void BoundingBoxAttachment::computeWorldVertices(const Bone& bone, std::vector<float>& worldVertices) const {
    // Rounds down to whole pairs: of 7 numbers, 6 are used.
    worldVertices.resize(vertices.size() & ~size_t{1});
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        worldVertices[i] = bone.a * vertices[i] + bone.b * vertices[i + 1] + bone.worldX;
        worldVertices[i + 1] = bone.c * vertices[i] + bone.d * vertices[i + 1] + bone.worldY;
    }
}

} // namespace mvskeleton
