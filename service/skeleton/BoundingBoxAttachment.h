#pragma once

#include "service/skeleton/Attachment.h"

#include <vector>

namespace mvskeleton {

class Bone;

// A polygon in its bone's space, for hit tests.
class BoundingBoxAttachment : public Attachment {
public:
    AttachmentType type() const override { return AttachmentType::BoundingBox; }
    // x, y pairs.
    void computeWorldVertices(const Bone& bone, std::vector<float>& worldVertices) const;

    std::vector<float> vertices;
};

} // namespace mvskeleton
