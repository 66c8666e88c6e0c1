#pragma once

#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNGridBase.h"

#include <vector>

namespace gannet {

// The four corners of one tile.
struct gnQuad3 {
    gnVertex3F bl, br, tl, tr;
};
static_assert(sizeof(gnQuad3) == 12 * sizeof(float));

// A grid whose cells have corners of their own, so tiles can separate: tile (x, y) sits at index
// x * height + y (all tiles of column 0 first). Holds at most 16,384 tiles (16-bit indices). Main thread
// only.
class GNTiledGrid3D : public GNGridBase {
public:
    GNTiledGrid3D();
    ~GNTiledGrid3D() override;

    // Autoreleased; null when the initialisation fails.
    static GNTiledGrid3D* create(const GNSize& gridSize);
    static GNTiledGrid3D* create(const GNSize& gridSize, GNTexture2D* texture, bool flipped);

    // Positions must be whole and inside the grid; other positions read zeros and write nothing.
    gnQuad3 tile(const GNPoint& position) const;
    gnQuad3 originalTile(const GNPoint& position) const;
    void setTile(const GNPoint& position, const gnQuad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    // Effects rewrite the current tiles in place every frame.
    std::vector<gnQuad3>& getVertices() { return mVertices; }
    const std::vector<gnQuad3>& getOriginalVertices() const { return mOriginalVertices; }
    // Four (u, v) pairs a tile, in the corner order of gnQuad3.
    const std::vector<gnTex2F>& getTexCoordinates() const { return mTexCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return mIndices; }

protected:
    bool supportsGridSize(const GNSize& gridSize) const override;

private:
    // The storage index of a tile position, or -1 (reported) when there is no such tile.
    long indexOf(const GNPoint& position) const;

    std::vector<gnTex2F> mTexCoordinates;
    std::vector<gnQuad3> mVertices;
    std::vector<gnQuad3> mOriginalVertices;
    std::vector<uint16_t> mIndices;
};

} // namespace gannet
