#pragma once

// Many textured polygons of one texture drawn with a single indexed draw call. The vertices and 16-bit
// indices live in two growable arrays, uploaded to GL buffers after they changed. Sprite frames are
// written in once (addSpriteFrame), or kept up to date by a PolygonBatchIndexNode that reserved a range.
// Main thread only.

#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNTextureProtocol.h"
#include "gannet/support/GNLog.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace gannet {
class GNGLProgram;
class GNSpriteFrame;
class GNTexture2D;
struct gnSpriteFramePolygon;
} // namespace gannet

namespace mvutil {

// A run of vertices or of indices in a batch.
struct PolygonBatchRange {
    uint32_t start = 0;
    uint32_t count = 0;
};

// Where an added frame, polygon or quad landed.
struct PolygonBatchGeometry {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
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
    // Uploads the arrays when dirty and draws every index as triangles.
    void drawArrays(uint32_t indexCount, uint32_t glIndexType);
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

template <typename Vertex, typename Index> class PolygonBatchNodeT : public PolygonBatchNodeBase {
public:
    static constexpr uint32_t kMaxVertices = uint32_t(std::numeric_limits<Index>::max()) + 1;

    uint32_t getVertexCount() const override { return static_cast<uint32_t>(mVertices.size()); }
    uint32_t getIndexCount() const override { return static_cast<uint32_t>(mIndices.size()); }

    PolygonBatchRange allocateVertices(uint32_t count) override {
        const auto start = static_cast<uint32_t>(mVertices.size());
        if (count > kMaxVertices - start) {
            gannet::gnLogError("PolygonBatchNode: %u more vertices would pass the limit of %u", count,
                               kMaxVertices);
            return {start, 0};
        }
        mVertices.resize(mVertices.size() + count, Vertex{});
        mDirty = true;
        return {start, count};
    }

    PolygonBatchRange allocateIndices(uint32_t count) override {
        const auto start = static_cast<uint32_t>(mIndices.size());
        if (count > std::numeric_limits<uint32_t>::max() - start) {
            gannet::gnLogError("PolygonBatchNode: %u more indices do not fit", count);
            return {start, 0};
        }
        mIndices.resize(mIndices.size() + count, Index{});
        mDirty = true;
        return {start, count};
    }

    void clearVertices() override {
        mVertices.clear();
        mDirty = true;
    }
    void clearIndices() override {
        mIndices.clear();
        mDirty = true;
    }

    void setVertex(uint32_t index, const gannet::gnV3F_C4B_T2F& vertex) override {
        if (Vertex* target = vertexAt(index)) {
            *target = vertex;
        }
    }
    void setVertex(uint32_t index, float x, float y, float u, float v) override {
        if (Vertex* target = vertexAt(index)) {
            *target = Vertex{{x, y, 0.0f}, {255, 255, 255, 255}, {u, v}};
        }
    }
    void setVertexPosition(uint32_t index, float x, float y, float z) override {
        if (Vertex* target = vertexAt(index)) {
            target->vertices = {x, y, z};
        }
    }
    void setVertexTexCoords(uint32_t index, float u, float v) override {
        if (Vertex* target = vertexAt(index)) {
            target->texCoords = {u, v};
        }
    }
    void setVertexColor(uint32_t index, uint8_t r, uint8_t g, uint8_t b) override {
        if (Vertex* target = vertexAt(index)) {
            target->colors.r = r;
            target->colors.g = g;
            target->colors.b = b;
        }
    }
    void setVertexOpacity(uint32_t index, uint8_t a) override {
        if (Vertex* target = vertexAt(index)) {
            target->colors.a = a;
        }
    }
    void setIndex(uint32_t position, int value) override { writeIndex(position, static_cast<Index>(value)); }
    void setIndex(uint32_t position, unsigned int value) override {
        writeIndex(position, static_cast<Index>(value));
    }
    void setIndex(uint32_t position, uint16_t value) override { writeIndex(position, static_cast<Index>(value)); }

    void uploadBuffers() override {
        uploadArrays(mVertices.data(), mVertices.size() * sizeof(Vertex), mIndices.data(),
                     mIndices.size() * sizeof(Index));
    }
    void draw() override { drawArrays(static_cast<uint32_t>(mIndices.size()), glIndexType()); }

    const std::vector<Vertex>& getVertices() const { return mVertices; }
    const std::vector<Index>& getIndices() const { return mIndices; }

protected:
    Vertex* vertexAt(uint32_t index) {
        if (index >= mVertices.size()) {
            reportOutside("vertex");
            return nullptr;
        }
        mDirty = true;
        return &mVertices[index];
    }

    void writeIndex(uint32_t position, Index value) {
        if (position >= mIndices.size()) {
            reportOutside("index");
            return;
        }
        mIndices[position] = value;
        mDirty = true;
    }

    // GL_UNSIGNED_SHORT or GL_UNSIGNED_BYTE; the only types GL ES 2 draws.
    static constexpr uint32_t glIndexType() { return sizeof(Index) == 1 ? 0x1401u : 0x1403u; }

    void drawTriangleOutlines() override;

    std::vector<Vertex> mVertices;
    std::vector<Index> mIndices;
};

class PolygonBatchNode : public PolygonBatchNodeT<gannet::gnV3F_C4B_T2F, uint16_t> {
public:
    // Autoreleased, or null.
    static PolygonBatchNode* create(gannet::GNTexture2D* texture);
    // Null for a null frame; else a batch of the frame's texture holding the frame once, untransformed.
    static PolygonBatchNode* createWithSpriteFrame(gannet::GNSpriteFrame* frame);

    // The frame's mesh, or its rectangle as two triangles, moved by the position or the transform. A
    // geometry of zero counts when the batch is full.
    PolygonBatchGeometry addSpriteFrame(gannet::GNSpriteFrame* frame, const gannet::GNPoint& position);
    PolygonBatchGeometry addSpriteFrame(gannet::GNSpriteFrame* frame,
                                        const gannet::GNAffineTransform* transform = nullptr);
    PolygonBatchGeometry addPolygon(const gannet::gnSpriteFramePolygon& polygon, const gannet::GNPoint& position);
    // The quad's vertices keep their colours.
    PolygonBatchGeometry addQuad(const gannet::gnV3F_C4B_T2F_Quad& quad, const gannet::GNPoint& position);

    // Writes the frame into ranges allocated before: as many vertices and whole triangles as fit; the
    // range's other indices become 0 and its other vertices keep what they held. Triangles naming a vertex
    // outside the mesh or the range are left out. Nothing happens when a range lies outside the arrays.
    void writeSpriteFrame(gannet::GNSpriteFrame* frame, PolygonBatchRange vertices, PolygonBatchRange indices,
                          const gannet::GNAffineTransform* transform);
    // The same for a quad (two triangles) as quadOfFrame gives it, in the given colour or its own.
    void writeQuad(const gannet::gnV3F_C4B_T2F_Quad& quad, PolygonBatchRange vertices, PolygonBatchRange indices,
                   const gannet::GNAffineTransform* transform, const gannet::gnColor4B* color);
    // Colour and opacity of every vertex of the range.
    void writeColor(PolygonBatchRange vertices, gannet::gnColor4B color);
    // Collapses the range's triangles so that nothing of them is drawn.
    void zeroIndices(PolygonBatchRange indices);

    // The frame's rectangle as a quad in points, within its untrimmed size; white.
    static gannet::gnV3F_C4B_T2F_Quad quadOfFrame(gannet::GNSpriteFrame* frame);

    // Outlines every triangle of every batch when on (off at start).
    static void setDebugDraw(bool debugDraw);
    static bool isDebugDraw();

private:
    // Defined and used in the source file only.
    template <typename SourceVertex>
    PolygonBatchGeometry addMesh(const SourceVertex* vertices, size_t vertexCount, const uint16_t* indices,
                                 size_t indexCount, const gannet::GNAffineTransform* transform);
    template <typename SourceVertex>
    void writeMesh(const SourceVertex* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount,
                   PolygonBatchRange vertexRange, PolygonBatchRange indexRange,
                   const gannet::GNAffineTransform* transform);
};

} // namespace mvutil
