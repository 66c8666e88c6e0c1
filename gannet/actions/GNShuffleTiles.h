#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"
#include "gannet/base/GNGeometry.h"

#include <vector>

namespace gannet {

// A tile of the shuffle: its current offset and its own cell (in cells), and its offset to its destination.
struct ShuffledTile {
    GNPoint position;
    GNPoint startPosition;
    GNSize delta;
};

} // namespace gannet

namespace gannet {

// Every tile slides from its own cell to another tile's cell; the order is fixed by the seed (-1 continues
// the generator).
class GNShuffleTiles : public GNTiledGrid3DAction {
public:
    GNShuffleTiles();
    ~GNShuffleTiles() override;

    // Autoreleased; null for a grid size the grid kind cannot have.
    static GNShuffleTiles* create(float duration, const GNSize& gridSize, int seed);

    using GNTiledGrid3DAction::initWithDuration;
    virtual bool initWithDuration(float duration, const GNSize& gridSize, int seed);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;

    // The offset in cells from the tile's own cell to its destination.
    GNSize getDelta(const GNSize& position) const;
    // Draws the tile at its own cell moved by its current offset, in whole points.
    void placeTile(const GNPoint& position, const ShuffledTile& tile);
    const std::vector<uint32_t>& getTileOrder() const { return mTileOrder; }

protected:
    int mSeed{};
    uint32_t mTileCount = 0;
    std::vector<uint32_t> mTileOrder;
    std::vector<ShuffledTile> mTiles;
};

} // namespace gannet
