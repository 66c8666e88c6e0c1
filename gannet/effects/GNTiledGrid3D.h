#pragma once

#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNMeshGrid.h"

namespace gannet {

// The four corners of one tile.
struct gnQuad3 {
    gnVertex3F bl, br, tl, tr;
};
static_assert(sizeof(gnQuad3) == 12 * sizeof(float));

// A grid whose cells have corners of their own, so tiles can separate: tile (x, y) sits at index
// x * height + y (all tiles of column 0 first). Holds at most 16,384 tiles (16-bit indices). Main thread
// only.
class GNTiledGrid3D : public GNMeshGrid<gnQuad3> {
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

    void calculateVertexPoints() override;

    // Effects rewrite the current tiles in place every frame.
    std::vector<gnQuad3>& getVertices() { return mVertices; }
    const std::vector<gnQuad3>& getOriginalVertices() const { return mOriginalVertices; }

protected:
    bool supportsGridSize(const GNSize& gridSize) const override;

private:
    // The storage index of a tile position, or -1 (reported) when there is no such tile.
    long indexOf(const GNPoint& position) const;
};

} // namespace gannet
