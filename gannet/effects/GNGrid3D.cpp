/*
 * Builds and serves a mesh whose neighbouring cells share corner vertices, so moving one vertex
 * bends the cells around it. calculateVertexPoints lays out positions, texture coordinates and
 * triangle indices from the step and texture set by the base class. The accessors turn a grid
 * position into a storage index through indexOf, which must agree with the layout used there.
 */
#include "gannet/effects/GNGrid3D.h"

#include "gannet/base/GNAssert.h"

#include <algorithm>

namespace gannet {

GNGrid3D::GNGrid3D() = default;

GNGrid3D::~GNGrid3D() = default;

GNGrid3D* GNGrid3D::create(const GNSize& gridSize) {
    return gnCreateAutoreleased<GNGrid3D>([&](GNGrid3D* grid) { return grid->initWithSize(gridSize); });
}

GNGrid3D* GNGrid3D::create(const GNSize& gridSize, GNTexture2D* texture, bool flipped) {
    return gnCreateAutoreleased<GNGrid3D>(
        [&](GNGrid3D* grid) { return grid->initWithSize(gridSize, texture, flipped); });
}

bool GNGrid3D::supportsGridSize(const GNSize& gridSize) const {
    return gnGridSizeFits(gridSize, false);
}

long GNGrid3D::indexOf(const GNPoint& position) const {
    // Vertices outnumber cells by one on both axes: a 4 x 3 grid has 5 x 4 vertices, so x = 4 is
    // still valid.
    return indexIn(position, columns() + 1, rows() + 1, "GNGrid3D: vertex outside the grid");
}

gnVertex3F GNGrid3D::vertex(const GNPoint& position) const {
    return entryAt(mVertices, indexOf(position));
}

gnVertex3F GNGrid3D::originalVertex(const GNPoint& position) const {
    return entryAt(mOriginalVertices, indexOf(position));
}

void GNGrid3D::setVertex(const GNPoint& position, const gnVertex3F& vertex) {
    setEntryAt(indexOf(position), vertex);
}

void GNGrid3D::calculateVertexPoints() {
    // The flip flag can be changed before initialisation, when there is no texture to measure.
    if (!mTexture) {
        return;
    }
    const float width = static_cast<float>(mTexture->getPixelsWide());
    const float height = static_cast<float>(mTexture->getPixelsHigh());
    const float imageH = mTexture->getContentSizeInPixels().height;
    const uint32_t across = columns();
    const uint32_t up = rows();
    const size_t vertexCount = static_cast<size_t>(across + 1) * (up + 1);

    mVertices.assign(vertexCount, gnVertex3F{0, 0, 0});
    mTexCoordinates.assign(vertexCount, gnTex2F{0, 0});
    mIndices.assign(static_cast<size_t>(across) * up * 6, 0);

    for (uint32_t x = 0; x < across; ++x) {
        for (uint32_t y = 0; y < up; ++y) {
            const float x1 = mStep.x * static_cast<float>(x);
            const float x2 = x1 + mStep.x;
            const float y1 = mStep.y * static_cast<float>(y);
            const float y2 = y1 + mStep.y;
            // Vertices run column by column. With up = 3, cell (1, 2) gets a = 1 * 4 + 2 = 6, b =
            // 10, c = 11 and d = 7. The casts lose nothing because supportsGridSize caps the
            // vertex count at 65,536.
            const uint16_t a = static_cast<uint16_t>(x * (up + 1) + y);
            const uint16_t b = static_cast<uint16_t>((x + 1) * (up + 1) + y);
            const uint16_t c = static_cast<uint16_t>((x + 1) * (up + 1) + y + 1);
            const uint16_t d = static_cast<uint16_t>(x * (up + 1) + y + 1);
            // Unlike the vertices, cells are stored row by row: with across = 4, cell (1, 2)
            // starts at index (2 * 4 + 1) * 6 = 54.
            uint16_t* cell = &mIndices[(static_cast<size_t>(y) * across + x) * 6];
            const uint16_t order[6] = {a, b, d, b, c, d};
            std::copy(order, order + 6, cell);

            const uint16_t corners[4] = {a, b, c, d};
            const gnVertex3F positions[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            for (int k = 0; k < 4; ++k) {
                mVertices[corners[k]] = positions[k];
                // Flipping mirrors within the image height, not the whole texture height, so
                // padding above the image stays out of view.
                const float v = mIsTextureFlipped ? imageH - positions[k].y : positions[k].y;
                mTexCoordinates[corners[k]] =
                    gnTex2F{width > 0 ? positions[k].x / width : 0.0f, height > 0 ? v / height : 0.0f};
            }
        }
    }
    mOriginalVertices = mVertices;
}

} // namespace gannet
