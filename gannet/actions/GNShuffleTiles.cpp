/*
 * Slides the tiles of a grid to shuffled cells. startWithTarget draws the order from the seed and
 * stores one record per cell with its distance to the destination; update scales that distance by
 * t and placeTile draws the result. The order, the records and the loops all number cells column
 * by column, x * height + y, and must keep doing so together.
 */
#include "gannet/actions/GNShuffleTiles.h"

namespace gannet {

GNShuffleTiles::GNShuffleTiles() = default;

GNShuffleTiles::~GNShuffleTiles() = default;

GNShuffleTiles* GNShuffleTiles::create(float duration, const GNSize& gridSize, int seed) {
    return gnCreateAutoreleased<GNShuffleTiles>(
        [&](GNShuffleTiles* action) { return action->initWithDuration(duration, gridSize, seed); });
}

bool GNShuffleTiles::initWithDuration(float duration, const GNSize& gridSize, int seed) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mSeed = seed;
    // The tile data belongs to a run and is rebuilt in startWithTarget, so an earlier run's data
    // is dropped here.
    mTileCount = 0;
    mTileOrder.clear();
    mTiles.clear();
    return true;
}

GNObject* GNShuffleTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNShuffleTiles>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mSeed);
    return copy;
}

void GNShuffleTiles::startWithTarget(GNNode* target) {
    GNTiledGrid3DAction::startWithTarget(target);
    // The order must be in place before the loop below, because getDelta reads it and gives a zero
    // offset for an index outside it.
    mTileOrder = shuffledTileOrder(mSeed);
    mTileCount = static_cast<uint32_t>(mTileOrder.size());
    mTiles.clear();
    mTiles.reserve(mTileCount);
    const uint32_t across = static_cast<uint32_t>(mGridSize.width);
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    for (uint32_t x = 0; x < across; ++x) {
        for (uint32_t y = 0; y < up; ++y) {
            const GNPoint cell(static_cast<float>(x), static_cast<float>(y));
            mTiles.push_back(ShuffledTile{cell, cell, getDelta(GNSize(cell.x, cell.y))});
        }
    }
}

void GNShuffleTiles::update(float t) {
    size_t index = 0;
    const uint32_t across = static_cast<uint32_t>(mGridSize.width);
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    // The size checks make an update before the start do nothing, as mTiles is still empty then.
    for (uint32_t x = 0; x < across && index < mTiles.size(); ++x) {
        for (uint32_t y = 0; y < up && index < mTiles.size(); ++y, ++index) {
            ShuffledTile& tile = mTiles[index];
            // Here position is an offset in cells, not a place: zero at t = 0 and the full delta
            // at t = 1.
            tile.position = GNPoint(tile.delta.width * t, tile.delta.height * t);
            placeTile(GNPoint(static_cast<float>(x), static_cast<float>(y)), tile);
        }
    }
}

GNSize GNShuffleTiles::getDelta(const GNSize& position) const {
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    // In a grid 3 cells high, cell (2, 1) has index 2 * 3 + 1 = 7.
    const size_t index = static_cast<size_t>(position.width * mGridSize.height + position.height);
    if (index >= mTileOrder.size()) {
        return GNSize(0.0f, 0.0f);
    }
    const uint32_t destination = mTileOrder[index];
    // Undoes the numbering: with a height of 3, destination 5 is column 1, row 2, so from cell (2,
    // 1) the offset is (-1, 1).
    const float destinationX = static_cast<float>(destination / up);
    const float destinationY = static_cast<float>(destination % up);
    return GNSize(static_cast<float>(static_cast<int>(destinationX - position.width)),
                  static_cast<float>(static_cast<int>(destinationY - position.height)));
}

void GNShuffleTiles::placeTile(const GNPoint& position, const ShuffledTile& tile) {
    GNTiledGrid3D* grid = tiledGrid();
    if (!grid) {
        return;
    }
    // Each frame begins from the original quad, so the offsets do not add up from frame to frame.
    gnQuad3 quad = originalTile(position);
    const GNPoint& step = grid->getStep();
    // The cast cuts towards zero: an offset of -0.5 cells with a step of 25 gives -12.5, drawn as
    // -12.
    const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
    const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
    for (gnVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        corner->x += dx;
        corner->y += dy;
    }
    setTile(position, quad);
}

} // namespace gannet
