/*
 * Turns sprite frames, polygons and quads into textured triangles in the batch's vertex and index
 * arrays. The add calls reserve new ranges at the end of both arrays and fill them through
 * addMesh; the write calls refill ranges reserved earlier. Either way mesh-local indices become
 * batch-wide ones by adding the start of the vertex range, and the dirty mark makes the next draw
 * upload the arrays. Rectangles of frames get their corners from quadOfFrame.
 */
#include "service/graphics/PolygonBatchNode.h"

#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"

#include <algorithm>
#include <cstddef>

using namespace gannet;

namespace mvutil {

namespace {

bool sDebugDraw = false;

// The corners are stored as bl, br, tl, tr, so the two triangles are bl-br-tl and br-tr-tl: they
// share one diagonal and both run counter-clockwise. Code that fills a quad must keep that corner
// order.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

gnV3F_C4B_T2F batchVertexOf(const gnPolygonVertex& point) {
    return {{point.x, point.y, 0.0f}, {255, 255, 255, 255}, {point.u, point.v}};
}

gnV3F_C4B_T2F batchVertexOf(const gnV3F_C4B_T2F& vertex) {
    return vertex;
}

// Compares the count with the room left instead of adding start and count, which could wrap around
// in 32 bits. With size 10 and start 8, a count of 2 passes and 3 fails; an empty range at the
// very end passes.
bool rangeInside(PolygonBatchRange range, size_t size) {
    return range.start <= size && range.count <= size - range.start;
}

} // namespace

PolygonBatchNode* PolygonBatchNode::create(GNTexture2D* texture) {
    return gnCreateAutoreleased<PolygonBatchNode>(
        [texture](PolygonBatchNode* batch) { return batch->initWithTexture(texture); });
}

PolygonBatchNode* PolygonBatchNode::createWithSpriteFrame(GNSpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    PolygonBatchNode* batch = create(frame->getTexture());
    if (batch) {
        batch->addSpriteFrame(frame);
    }
    return batch;
}

PolygonBatchGeometry PolygonBatchNode::addSpriteFrame(GNSpriteFrame* frame, const GNPoint& position) {
    const GNAffineTransform translation = GNAffineTransformMake(1, 0, 0, 1, position.x, position.y);
    return addSpriteFrame(frame, &translation);
}

PolygonBatchGeometry PolygonBatchNode::addSpriteFrame(GNSpriteFrame* frame, const GNAffineTransform* transform) {
    if (!frame) {
        return {};
    }
    if (const gnSpriteFramePolygon* polygon = frame->getPolygon()) {
        return addMesh(polygon->vertices.data(), polygon->vertices.size(), polygon->indices.data(),
                       polygon->indices.size(), transform);
    }
    const gnV3F_C4B_T2F_Quad quad = quadOfFrame(frame);
    const gnV3F_C4B_T2F corners[4] = {quad.bl, quad.br, quad.tl, quad.tr};
    return addMesh(corners, 4, kQuadIndices, 6, transform);
}

PolygonBatchGeometry PolygonBatchNode::addPolygon(const gnSpriteFramePolygon& polygon, const GNPoint& position) {
    const GNAffineTransform translation = GNAffineTransformMake(1, 0, 0, 1, position.x, position.y);
    return addMesh(polygon.vertices.data(), polygon.vertices.size(), polygon.indices.data(), polygon.indices.size(),
                   &translation);
}

PolygonBatchGeometry PolygonBatchNode::addQuad(const gnV3F_C4B_T2F_Quad& quad, const GNPoint& position) {
    const GNAffineTransform translation = GNAffineTransformMake(1, 0, 0, 1, position.x, position.y);
    const gnV3F_C4B_T2F corners[4] = {quad.bl, quad.br, quad.tl, quad.tr};
    return addMesh(corners, 4, kQuadIndices, 6, &translation);
}

template <typename SourceVertex>
PolygonBatchGeometry PolygonBatchNode::addMesh(const SourceVertex* vertices, size_t vertexCount,
                                               const uint16_t* indices, size_t indexCount,
                                               const GNAffineTransform* transform) {
    // Checked while the counts are still size_t: cast first, 4294967300 vertices would turn into 4
    // and pass the allocation.
    if (vertexCount > kMaxVertices || indexCount > std::numeric_limits<uint32_t>::max()) {
        gnLogError("PolygonBatchNode: a mesh of %zu vertices does not fit", vertexCount);
        return {};
    }
    const PolygonBatchRange vertexRange = allocateVertices(static_cast<uint32_t>(vertexCount));
    if (vertexRange.count != vertexCount) {
        return {};
    }
    const PolygonBatchRange indexRange = allocateIndices(static_cast<uint32_t>(indexCount));
    writeMesh(vertices, vertexCount, indices, indexCount, vertexRange, indexRange, transform);
    return {vertexRange.start, vertexRange.count, indexRange.start, indexRange.count};
}

void PolygonBatchNode::writeSpriteFrame(GNSpriteFrame* frame, PolygonBatchRange vertices, PolygonBatchRange indices,
                                        const GNAffineTransform* transform) {
    if (!frame) {
        return;
    }
    if (const gnSpriteFramePolygon* polygon = frame->getPolygon()) {
        writeMesh(polygon->vertices.data(), polygon->vertices.size(), polygon->indices.data(),
                  polygon->indices.size(), vertices, indices, transform);
        return;
    }
    writeQuad(quadOfFrame(frame), vertices, indices, transform, nullptr);
}

void PolygonBatchNode::writeQuad(const gnV3F_C4B_T2F_Quad& quad, PolygonBatchRange vertices,
                                 PolygonBatchRange indices, const GNAffineTransform* transform,
                                 const gnColor4B* color) {
    const gnV3F_C4B_T2F* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    // Ranges that are too short or lie outside the arrays take the checked path. With three
    // vertices, writeMesh keeps triangle 0, 1, 2 and drops 1, 3, 2, because vertex 3 was not
    // written.
    if (vertices.count < 4 || indices.count < 6 || !rangeInside(vertices, mVertices.size()) ||
        !rangeInside(indices, mIndices.size())) {
        const gnV3F_C4B_T2F copies[4] = {quad.bl, quad.br, quad.tl, quad.tr};
        writeMesh(copies, 4, kQuadIndices, 6, vertices, indices, transform);
        if (color) {
            writeColor({vertices.start, std::min(vertices.count, 4u)}, *color);
        }
        return;
    }
    // Index nodes rewrite rectangles every time they move: the whole quad fits, so nothing needs checking.
    gnV3F_C4B_T2F* target = mVertices.data() + vertices.start;
    for (size_t i = 0; i < 4; ++i) {
        const gnV3F_C4B_T2F& corner = *corners[i];
        const float x = corner.vertices.x;
        const float y = corner.vertices.y;
        // x and y go through the affine matrix while z is kept: with a = 2, c = 0 and tx = 10, an
        // x of 3 lands at 16.
        target[i].vertices = transform ? gnVertex3F{transform->a * x + transform->c * y + transform->tx,
                                                    transform->b * x + transform->d * y + transform->ty,
                                                    corner.vertices.z}
                                       : corner.vertices;
        target[i].colors = color ? *color : corner.colors;
        target[i].texCoords = corner.texCoords;
    }
    uint16_t* indexTarget = mIndices.data() + indices.start;
    for (size_t i = 0; i < 6; ++i) {
        // With a vertex start of 8 the indices become 8, 9, 10, 9, 11, 10. The cast loses nothing,
        // as the batch holds at most 65536 vertices.
        indexTarget[i] = static_cast<uint16_t>(vertices.start + kQuadIndices[i]);
    }
    // Leftover indices become 0: a triangle whose three corners are the same vertex has no area,
    // while stale indices would go on drawing an earlier, larger mesh.
    std::fill(indexTarget + 6, indexTarget + indices.count, uint16_t{0});
    mDirty = true;
}

template <typename SourceVertex>
void PolygonBatchNode::writeMesh(const SourceVertex* vertices, size_t vertexCount, const uint16_t* indices,
                                 size_t indexCount, PolygonBatchRange vertexRange, PolygonBatchRange indexRange,
                                 const GNAffineTransform* transform) {
    // Both ranges are tested before anything is written, so a bad index range leaves the vertices
    // untouched as well.
    if (!rangeInside(vertexRange, mVertices.size()) || !rangeInside(indexRange, mIndices.size())) {
        return;
    }
    const size_t written = std::min<size_t>(vertexCount, vertexRange.count);
    gnV3F_C4B_T2F* target = mVertices.data() + vertexRange.start;
    for (size_t i = 0; i < written; ++i) {
        gnV3F_C4B_T2F vertex = batchVertexOf(vertices[i]);
        if (transform) {
            const float x = vertex.vertices.x;
            const float y = vertex.vertices.y;
            vertex.vertices.x = transform->a * x + transform->c * y + transform->tx;
            vertex.vertices.y = transform->b * x + transform->d * y + transform->ty;
        }
        target[i] = vertex;
    }
    // Meshes come from sheet files: only whole triangles among the vertices just written reach GL.
    uint16_t* indexTarget = mIndices.data() + indexRange.start;
    size_t kept = 0;
    // An incomplete triangle at the end of the source is ignored, and the target takes whole
    // triangles only: a range of 7 indices gets at most 6.
    for (size_t i = 0; i + 2 < indexCount && kept + 3 <= indexRange.count; i += 3) {
        // Tested against the vertices written, not the mesh's count: an index past them would,
        // once shifted, point at vertices after this range, which may belong to another mesh.
        if (indices[i] < written && indices[i + 1] < written && indices[i + 2] < written) {
            for (size_t k = 0; k < 3; ++k) {
                indexTarget[kept++] = static_cast<uint16_t>(vertexRange.start + indices[i + k]);
            }
        }
    }
    std::fill(indexTarget + kept, indexTarget + indexRange.count, uint16_t{0});
    mDirty = true;
}

void PolygonBatchNode::writeColor(PolygonBatchRange vertices, gnColor4B color) {
    if (!rangeInside(vertices, mVertices.size())) {
        return;
    }
    for (uint32_t i = 0; i < vertices.count; ++i) {
        mVertices[vertices.start + i].colors = color;
    }
    mDirty = true;
}

void PolygonBatchNode::zeroIndices(PolygonBatchRange indices) {
    if (!rangeInside(indices, mIndices.size())) {
        return;
    }
    // The indices stay in the array, so the ranges of other meshes do not shift; the triangles
    // merely lose their area.
    std::fill_n(mIndices.begin() + indices.start, indices.count, uint16_t{0});
    mDirty = true;
}

gnV3F_C4B_T2F_Quad PolygonBatchNode::quadOfFrame(GNSpriteFrame* frame) {
    const GNRect& rect = frame->getRect();
    const GNPoint& offset = frame->getOffset();
    const GNSize& original = frame->getOriginalSize();
    // Centres the trimmed rectangle in the untrimmed size, then moves it by the offset. Widths of
    // 100 untrimmed and 60 trimmed with an offset of 5 give left = 5 + 20 = 25 and right = 85.
    const float left = offset.x + (original.width - rect.size.width) / 2;
    const float bottom = offset.y + (original.height - rect.size.height) / 2;
    const float right = left + rect.size.width;
    const float top = bottom + rect.size.height;

    const float scale = GNDirector::sharedDirector()->getContentScaleFactor();
    const float x = rect.origin.x * scale;
    const float y = rect.origin.y * scale;
    const float w = rect.size.width * scale;
    const float h = rect.size.height * scale;
    GNTexture2D* texture = frame->getTexture();
    // A missing texture or a zero size turns into 0 here, and the lambdas then answer 0 instead of
    // dividing by it.
    const float textureWidth = texture && texture->getPixelsWide() ? static_cast<float>(texture->getPixelsWide()) : 0;
    const float textureHeight = texture && texture->getPixelsHigh() ? static_cast<float>(texture->getPixelsHigh()) : 0;
    auto u = [textureWidth](float pixels) { return textureWidth > 0 ? pixels / textureWidth : 0.0f; };
    auto v = [textureHeight](float pixels) { return textureHeight > 0 ? pixels / textureHeight : 0.0f; };

    gnTex2F bl, br, tl, tr;
    // A rotated frame lies turned by a quarter on the sheet, so its width runs along v and its
    // height along u. With x 10, y 20, w 60 and h 30 the region covers 10 to 40 across and 20 to
    // 80 down, and the frame's bottom left sits at (10, 20).
    if (frame->isRotated()) {
        bl = {u(x), v(y)};
        br = {u(x), v(y + w)};
        tl = {u(x + h), v(y)};
        tr = {u(x + h), v(y + w)};
    } else {
        // Bottom corners take y + h because rows in the texture count downwards, while the node's
        // y grows upwards.
        bl = {u(x), v(y + h)};
        br = {u(x + w), v(y + h)};
        tl = {u(x), v(y)};
        tr = {u(x + w), v(y)};
    }
    const gnColor4B white = {255, 255, 255, 255};
    gnV3F_C4B_T2F_Quad quad;
    quad.bl = {{left, bottom, 0}, white, bl};
    quad.br = {{right, bottom, 0}, white, br};
    quad.tl = {{left, top, 0}, white, tl};
    quad.tr = {{right, top, 0}, white, tr};
    return quad;
}

void PolygonBatchNode::setDebugDraw(bool debugDraw) {
    sDebugDraw = debugDraw;
}

bool PolygonBatchNode::isDebugDraw() {
    return sDebugDraw;
}

} // namespace mvutil
