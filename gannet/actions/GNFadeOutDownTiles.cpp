/*
 * Combines the tile loop of GNFadeOutTRTiles with the vertical squeeze of GNFadeOutUpTiles, and
 * supplies a scale by row that makes the highest rows go first.
 */
#include "gannet/actions/GNFadeOutDownTiles.h"

#include <cmath>

namespace gannet {

GNFadeOutDownTiles::GNFadeOutDownTiles() = default;

GNFadeOutDownTiles::~GNFadeOutDownTiles() = default;

GNFadeOutDownTiles* GNFadeOutDownTiles::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNFadeOutDownTiles>(
        [&](GNFadeOutDownTiles* action) { return action->initWithDuration(duration, gridSize); });
}

GNObject* GNFadeOutDownTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeOutDownTiles>(zone, temporaryZone);
    GNFadeOutUpTiles::copyWithZone(zone);
    return copy;
}

float GNFadeOutDownTiles::tileScaleAt(const GNSize& position, float t) {
    const float sweep = mGridSize.height * (1.0f - t);
    // Row 0 would divide by zero, so it counts as whole.
    if (position.height == 0.0f) {
        return 1.0f;
    }
    // With 10 rows at t = 0.5 the sweep is 5: row 8 gets (5 / 8)^6, about 0.06, and rows up to 5
    // are whole.
    return std::pow(sweep / position.height, 6.0f);
}

} // namespace gannet
