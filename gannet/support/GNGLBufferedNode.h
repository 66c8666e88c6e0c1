#pragma once

#include <cstdint>

namespace gannet {

// Keeps up to four vertex and four index buffers and reallocates one only when new data outgrows it.
class GNGLBufferedNode {
public:
    static constexpr uint32_t kSlotCount = 4;

    GNGLBufferedNode() = default;

    // Uploads to the vertex buffer of the slot (0 to 3), bound to the array-buffer target.
    void setGLBufferData(const void* data, uint32_t size, uint32_t slot);
    // Uploads to the index buffer of the slot (0 to 3), bound to the element-array-buffer target.
    void setGLIndexData(const void* data, uint32_t size, uint32_t slot);

    uint32_t mBufferObject[kSlotCount] = {0, 0, 0, 0};
    uint32_t mBufferSize[kSlotCount] = {0, 0, 0, 0};
    uint32_t mIndexBufferObject[kSlotCount] = {0, 0, 0, 0};
    uint32_t mIndexBufferSize[kSlotCount] = {0, 0, 0, 0};
};

} // namespace gannet
