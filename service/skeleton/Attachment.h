#pragma once

#include <string>

namespace mvskeleton {

enum class AttachmentType { Region, BoundingBox };

class Attachment {
public:
    virtual ~Attachment() = default;
    virtual AttachmentType type() const = 0;
    // The name it is found by in its skin.
    std::string name;
};

} // namespace mvskeleton
