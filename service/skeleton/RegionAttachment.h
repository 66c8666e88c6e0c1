#pragma once

#include "service/skeleton/Attachment.h"
#include "service/skeleton/SkeletonData.h"

namespace mvskeleton {

struct AtlasRegion;
class Bone;

// An image of the atlas placed in its bone's space.
class RegionAttachment : public Attachment {
public:
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    enum { kBottomLeft = 0, kBottomRight = 1, kTopLeft = 2, kTopRight = 3 };

    AttachmentType type() const override { return AttachmentType::Region; }

    // Places the region's trimmed corners in the bone's space; call after setting the values below.
    void updateCorners();
    // Corner i at (worldVertices[2i], worldVertices[2i + 1]).
    void computeWorldVertices(const Bone& bone, float worldVertices[8]) const;

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float width = 32.0f;
    float height = 32.0f;
    Color color;
    const AtlasRegion* region = nullptr;
    // In bone space, and the texture coordinates of the same corners.
    float corners[8] = {};
    float textureCoordinates[8] = {};
};

} // namespace mvskeleton
