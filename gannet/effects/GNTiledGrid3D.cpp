/*
 * Builds and serves a mesh in which neighbouring tiles share no vertices, so a tile can move
 * without pulling on the next. calculateVertexPoints writes one quad, four texture coordinates and
 * six indices per tile, all in the same tile order. The accessors find a tile through indexOf,
 * which relies on that order, and read or replace its four corners together.
 */
#include "gannet/effects/GNTiledGrid3D.h"

#include "gannet/base/GNAssert.h"

#include <algorithm>

namespace gannet {

GNTiledGrid3D::GNTiledGrid3D() = default;

GNTiledGrid3D::~GNTiledGrid3D() = default;

GNTiledGrid3D* GNTiledGrid3D::create(const GNSize& gridSize) {
    return gnCreateAutoreleased<GNTiledGrid3D>(
        [&](GNTiledGrid3D* grid) { return grid->initWithSize(gridSize); });
}

GNTiledGrid3D* GNTiledGrid3D::create(const GNSize& gridSize, GNTexture2D* texture, bool flipped) {
    return gnCreateAutoreleased<GNTiledGrid3D>(
        [&](GNTiledGrid3D* grid) { return grid->initWithSize(gridSize, texture, flipped); });
}

bool GNTiledGrid3D::supportsGridSize(const GNSize& gridSize) const {
    return gnGridSizeFits(gridSize, true);
}

long GNTiledGrid3D::indexOf(const GNPoint& position) const {
    // The bounds are cell counts, with no extra column or row: in a 4 x 3 grid the last tile is
    // (3, 2), at index 3 * 3 + 2 = 11.
    return indexIn(position, columns(), rows(), "GNTiledGrid3D: tile outside the grid");
}

gnQuad3 GNTiledGrid3D::tile(const GNPoint& position) const {
    return entryAt(mVertices, indexOf(position));
}

gnQuad3 GNTiledGrid3D::originalTile(const GNPoint& position) const {
    return entryAt(mOriginalVertices, indexOf(position));
}

void GNTiledGrid3D::setTile(const GNPoint& position, const gnQuad3& coords) {
    setEntryAt(indexOf(position), coords);
}

void GNTiledGrid3D::calculateVertexPoints() {
    if (!mTexture) {
        return;
    }
    const float width = static_cast<float>(mTexture->getPixelsWide());
    const float height = static_cast<float>(mTexture->getPixelsHigh());
    const float imageH = mTexture->getContentSizeInPixels().height;
    const uint32_t across = columns();
    const uint32_t up = rows();
    const size_t tileCount = static_cast<size_t>(across) * up;

    mVertices.assign(tileCount, gnQuad3{});
    mTexCoordinates.assign(tileCount * 4, gnTex2F{0, 0});
    mIndices.assign(tileCount * 6, 0);

    size_t index = 0;
    for (uint32_t x = 0; x < across; ++x) {
        // index advances with the inner loop, so it equals x * up + y, the formula indexIn uses.
        for (uint32_t y = 0; y < up; ++y, ++index) {
            const float x1 = mStep.x * static_cast<float>(x);
            const float x2 = x1 + mStep.x;
            const float y1 = mStep.y * static_cast<float>(y);
            const float y2 = y1 + mStep.y;
            mVertices[index] = gnQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            const gnQuad3& quad = mVertices[index];
            // This order must match the member order of gnQuad3, because GL pairs the n-th
            // position with the n-th texture coordinate. Tile 5 owns coordinates 20 to 23.
            const gnVertex3F corners[4] = {quad.bl, quad.br, quad.tl, quad.tr};
            for (size_t k = 0; k < 4; ++k) {
                // With an image height of 320, a flipped corner at y = 64 samples from 256.
                const float v = mIsTextureFlipped ? imageH - corners[k].y : corners[k].y;
                mTexCoordinates[index * 4 + k] =
                    gnTex2F{width > 0 ? corners[k].x / width : 0.0f, height > 0 ? v / height : 0.0f};
            }
        }
    }
    for (size_t k = 0; k < tileCount; ++k) {
        // At the limit of 16,384 tiles the last tile starts at 65,532 and ends at 65,535, the
        // largest 16-bit index.
        const uint16_t first = static_cast<uint16_t>(k * 4);
        // Two triangles share the br-tl diagonal: tile 5 gives 20, 21, 22 and 21, 22, 23.
        const uint16_t order[6] = {first,
                                   static_cast<uint16_t>(first + 1),
                                   static_cast<uint16_t>(first + 2),
                                   static_cast<uint16_t>(first + 1),
                                   static_cast<uint16_t>(first + 2),
                                   static_cast<uint16_t>(first + 3)};
        std::copy(order, order + 6, &mIndices[k * 6]);
    }
    // Effects compute from this undeformed copy while they overwrite mVertices.
    mOriginalVertices = mVertices;
}

} // namespace gannet
