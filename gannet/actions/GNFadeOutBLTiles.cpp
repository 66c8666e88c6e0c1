/*
 * Replaces only the scale formula of GNFadeOutTRTiles, whose update and transformTile still do the
 * work, so that hiding starts at the far corner and moves towards tile (0, 0).
 */
#include "gannet/actions/GNFadeOutBLTiles.h"

#include <cmath>

namespace gannet {

GNFadeOutBLTiles::GNFadeOutBLTiles() = default;

GNFadeOutBLTiles::~GNFadeOutBLTiles() = default;

GNFadeOutBLTiles* GNFadeOutBLTiles::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNFadeOutBLTiles>(
        [&](GNFadeOutBLTiles* action) { return action->initWithDuration(duration, gridSize); });
}

GNObject* GNFadeOutBLTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeOutBLTiles>(zone, temporaryZone);
    GNFadeOutTRTiles::copyWithZone(zone);
    return copy;
}

float GNFadeOutBLTiles::tileScaleAt(const GNSize& position, float t) {
    const GNSize sweep = mGridSize * (1.0f - t);
    // Tile (0, 0) would divide by zero.
    if (position.width + position.height == 0.0f) {
        return 1.0f;
    }
    // On a 10 x 10 grid at t = 0.5 the sweep sums to 10: tile (8, 8) gets (10 / 16)^6, about 0.06,
    // and tiles with x + y up to 10 stay whole.
    return std::pow((sweep.width + sweep.height) / (position.width + position.height), 6.0f);
}

} // namespace gannet
