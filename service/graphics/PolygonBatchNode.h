#pragma once

// Many textured polygons of one texture drawn with a single indexed draw call. The vertices and 16-bit
// indices live in two growable arrays, uploaded to GL buffers after they changed. Sprite frames are
// written in once (addSpriteFrame), or kept up to date by a PolygonBatchIndexNode that reserved a range.
// Main thread only.

#include "gannet/base/GNAffineTransform.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"
#include "service/graphics/PolygonBatchNodeT.h"

#include <cstddef>
#include <cstdint>

namespace gannet {
class GNSpriteFrame;
class GNTexture2D;
struct gnSpriteFramePolygon;
} // namespace gannet

namespace mvutil {

// Where an added frame, polygon or quad landed.
struct PolygonBatchGeometry {
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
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
