/*
 * Hides the tiles of a grid one by one in random order. The start step draws the shuffled order,
 * and update then treats the front part of that list, in proportion to t, as hidden and the rest
 * as shown.
 */
#include "gannet/actions/GNTurnOffTiles.h"

namespace gannet {

GNTurnOffTiles::GNTurnOffTiles() = default;

GNTurnOffTiles::~GNTurnOffTiles() = default;

GNTurnOffTiles* GNTurnOffTiles::create(float duration, const GNSize& gridSize, int seed) {
    return gnCreateAutoreleased<GNTurnOffTiles>(
        [&](GNTurnOffTiles* action) { return action->initWithDuration(duration, gridSize, seed); });
}

bool GNTurnOffTiles::initWithDuration(float duration, const GNSize& gridSize, int seed) {
    if (!GNTiledGrid3DAction::initWithDuration(duration, gridSize)) {
        return false;
    }
    mSeed = seed;
    mTileCount = 0;
    // With an empty order, an update before the next start touches no tile.
    mTileOrder.clear();
    return true;
}

GNObject* GNTurnOffTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNTurnOffTiles>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    copy->initWithDuration(mDuration, mGridSize, mSeed);
    return copy;
}

void GNTurnOffTiles::startWithTarget(GNNode* target) {
    GNTiledGrid3DAction::startWithTarget(target);
    mTileOrder = shuffledTileOrder(mSeed);
    mTileCount = static_cast<uint32_t>(mTileOrder.size());
}

void GNTurnOffTiles::update(float t) {
    const uint32_t count = static_cast<uint32_t>(mTileOrder.size());
    // Rounded down: 12 tiles at t = 0.3 give 3.6, so 3 are hidden. At t = 1 all are.
    const uint32_t hidden = static_cast<uint32_t>(static_cast<float>(count) * t);
    for (uint32_t i = 0; i < count; ++i) {
        const GNPoint tile = tileOfNumber(mTileOrder[i]);
        if (i < hidden) {
            turnOffTile(tile);
        } else {
            // Shown tiles are rewritten too, so tiles come back if t moves backwards.
            turnOnTile(tile);
        }
    }
}

GNTurnOffTiles* GNTurnOffTiles::create(float duration, const GNSize& gridSize) {
    // Seed 0 still reseeds the generator; only -1 would skip that.
    return create(duration, gridSize, 0);
}

} // namespace gannet
