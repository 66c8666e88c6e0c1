#pragma once

// What every polygon batch does whatever its vertex and index types: texture, blending, shader, the GL
// buffers and the indexed draw call; the arrays themselves are its subclass's. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNTextureProtocol.h"

#include <cstddef>
#include <cstdint>

namespace gannet {
class GNGLProgram;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

// A run of vertices or of indices in a batch.
struct PolygonBatchRange {
    uint32_t start = 0;
    uint32_t count = 0;
};

class PolygonBatchNodeBase : public gannet::GNNode, public gannet::GNTextureProtocol {
public:
    PolygonBatchNodeBase();
    ~PolygonBatchNodeBase() override;

    // Blending follows the texture's premultiplied alpha; changing the texture later keeps it.
    virtual bool initWithTexture(gannet::GNTexture2D* texture);
    void setBlendFunc(gannet::gnBlendFunc blendFunc) override;
    gannet::gnBlendFunc getBlendFunc() const override;
    void setTexture(gannet::GNTexture2D* texture) override;
    gannet::GNTexture2D* getTexture() const override;

    // Each returns the position written, or the array's length when the allocation was refused.
    virtual uint32_t addVertex(const gannet::gnV3F_C4B_T2F& vertex);
    virtual uint32_t addVertex(float x, float y, float u, float v);
    virtual uint32_t addIndex(int value);
    virtual uint32_t addIndex(unsigned int value);

    virtual uint32_t getVertexCount() const = 0;
    virtual uint32_t getIndexCount() const = 0;
    // The new elements are zero. A batch never holds more vertices than its indices can address: an
    // allocation beyond that is refused (logged) and gives a range of count 0.
    virtual PolygonBatchRange allocateVertices(uint32_t count) = 0;
    virtual PolygonBatchRange allocateIndices(uint32_t count) = 0;
    virtual void clearVertices() = 0;
    virtual void clearIndices() = 0;
    // Writes outside the arrays are reported and skipped.
    virtual void setVertex(uint32_t index, const gannet::gnV3F_C4B_T2F& vertex) = 0;
    // z 0, white, opaque.
    virtual void setVertex(uint32_t index, float x, float y, float u, float v) = 0;
    virtual void setVertexPosition(uint32_t index, float x, float y, float z) = 0;
    virtual void setVertexTexCoords(uint32_t index, float u, float v) = 0;
    virtual void setVertexColor(uint32_t index, uint8_t r, uint8_t g, uint8_t b) = 0;
    virtual void setVertexOpacity(uint32_t index, uint8_t a) = 0;
    // The wider forms keep the low 16 bits.
    virtual void setIndex(uint32_t position, int value) = 0;
    virtual void setIndex(uint32_t position, unsigned int value) = 0;
    virtual void setIndex(uint32_t position, uint16_t value) = 0;

    gannet::GNGLProgram* getShaderProgram() override;
    void setShaderProgram(gannet::GNGLProgram* program) override;
    // Also empties both arrays.
    void cleanup() override;

    bool isDirty() const { return mDirty; }

    // Sends both arrays to their GL buffers when they changed, and leaves the buffers bound; draw does it
    // first.
    virtual void uploadBuffers() = 0;

protected:
    void uploadArrays(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes);
    // Uploads the arrays when dirty and draws indexCount indices from the byte offset as triangles.
    void drawArrays(uint32_t indexCount, uint32_t glIndexType, size_t firstIndexOffset);
    // The outline of every triangle, for the debug switch.
    virtual void drawTriangleOutlines() = 0;
    static void reportOutside(const char* what);

    gannet::GNRetained<gannet::GNTexture2D> mTexture;
    gannet::GNRetained<gannet::GNGLProgram> mProgram;
    gannet::gnBlendFunc mBlendFunc = {0, 0};
    uint32_t mVertexBuffer = 0;
    uint32_t mIndexBuffer = 0;
    bool mDirty = true;
};

} // namespace mvutil
