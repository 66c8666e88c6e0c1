/*
 * Grows, edits and culls the arrays that a batch draws. Allocation appends zeroed elements and
 * hands out positions, which stay valid when the storage moves, until the arrays are cleared.
 * Changes set the dirty mark, and a draw then sends both arrays whole; culling against the clip
 * bounds narrows only the run of indices that is drawn, not the upload. That run is passed as a
 * count and a byte offset to the base class, which calls back for the upload.
 */
#pragma once

// A polygon batch's vertex and index arrays, growable, of the given types. Main thread only.

#include "gannet/base/GNClipBounds.h"
#include "gannet/base/GNTypes.h"
#include "gannet/support/GNLog.h"
#include "service/graphics/PolygonBatchNodeBase.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace mvutil {

// Vertex needs the members vertices, colors and texCoords, which the setters write; the size of
// Index decides how many vertices fit and which GL index type is used.
template <typename Vertex, typename Index> class PolygonBatchNodeT : public PolygonBatchNodeBase {
public:
    // Widened before the 1 is added: 65535 + 1 = 65536 for uint16_t, 256 for uint8_t.
    static constexpr uint32_t kMaxVertices = uint32_t(std::numeric_limits<Index>::max()) + 1;

    uint32_t getVertexCount() const override { return static_cast<uint32_t>(mVertices.size()); }
    uint32_t getIndexCount() const override { return static_cast<uint32_t>(mIndices.size()); }

    PolygonBatchRange allocateVertices(uint32_t count) override {
        const auto start = static_cast<uint32_t>(mVertices.size());
        // The size never passes the limit, so the subtraction cannot wrap. With 65530 vertices
        // held, 6 more fit and 7 are refused.
        if (count > kMaxVertices - start) {
            gannet::gnLogError("PolygonBatchNode: %u more vertices would pass the limit of %u", count,
                               kMaxVertices);
            return {start, 0};
        }
        // May move the storage, so pointers into the array must not be kept across an allocation.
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
        // The indices stay and may name vertices that are gone until they are cleared or
        // rewritten; culling and the outlines check for that.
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
    void draw() override {
        const PolygonBatchRange shown = getShownIndexRange(gannet::GNClipBounds());
        // The start is counted in indices but GL wants bytes: index 6 of 16 bits begins at byte
        // 12.
        drawArrays(shown.count, glIndexType(), shown.start * sizeof(Index));
    }

    // What a draw under these bounds draws: the run of whole triangles from the first to the last that can
    // show (one run, so still one draw call); every index when nothing is culled.
    PolygonBatchRange getShownIndexRange(const gannet::GNClipBounds& screen) const {
        if (!screen.culls()) {
            return {0, static_cast<uint32_t>(mIndices.size())};
        }
        // With five triangles of which 1 and 3 can show, first becomes 1 and end 4, so the run
        // starts at index 3 and has 9 indices; triangle 2 between them is drawn too.
        const size_t triangles = mIndices.size() / 3;
        size_t first = 0;
        while (first < triangles && !triangleMayShow(screen, first)) {
            ++first;
        }
        if (first == triangles) {
            return {0, 0};
        }
        size_t end = triangles;
        // Stops at first at the latest, as that triangle can show, so the run is never empty here.
        while (end > first && !triangleMayShow(screen, end - 1)) {
            --end;
        }
        return {static_cast<uint32_t>(first * 3), static_cast<uint32_t>((end - first) * 3)};
    }

    const std::vector<Vertex>& getVertices() const { return mVertices; }
    const std::vector<Index>& getIndices() const { return mIndices; }

protected:
    Vertex* vertexAt(uint32_t index) {
        if (index >= mVertices.size()) {
            reportOutside("vertex");
            return nullptr;
        }
        // Marked before the caller writes, so this is for writing only; a mere read through it
        // would cause a needless upload.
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

    // A triangle with an index outside the vertices is kept: what it draws is the GL's business.
    bool triangleMayShow(const gannet::GNClipBounds& screen, size_t triangle) const {
        const Vertex* corners[3];
        for (size_t k = 0; k < 3; ++k) {
            const size_t index = mIndices[triangle * 3 + k];
            if (index >= mVertices.size()) {
                return true;
            }
            corners[k] = &mVertices[index];
        }
        // The box around the three corners is tested, not the triangle itself, so a triangle may
        // be kept when its box alone reaches the bounds.
        const auto [minX, maxX] = std::minmax(
            {corners[0]->vertices.x, corners[1]->vertices.x, corners[2]->vertices.x});
        const auto [minY, maxY] = std::minmax(
            {corners[0]->vertices.y, corners[1]->vertices.y, corners[2]->vertices.y});
        return screen.mayShow(minX, minY, maxX, maxY);
    }

    // GL_UNSIGNED_SHORT or GL_UNSIGNED_BYTE; the only types GL ES 2 draws.
    static constexpr uint32_t glIndexType() { return sizeof(Index) == 1 ? 0x1401u : 0x1403u; }

    void drawTriangleOutlines() override;

    std::vector<Vertex> mVertices;
    std::vector<Index> mIndices;
};

} // namespace mvutil
