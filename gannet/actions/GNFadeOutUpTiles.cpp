/*
 * Keeps the tile loop of GNFadeOutTRTiles but scales by row alone and squeezes only the height, so
 * all the tiles of a row change together and the lowest rows go first.
 */
#include "gannet/actions/GNFadeOutUpTiles.h"

#include <cmath>

namespace gannet {

GNFadeOutUpTiles::GNFadeOutUpTiles() = default;

GNFadeOutUpTiles::~GNFadeOutUpTiles() = default;

GNFadeOutUpTiles* GNFadeOutUpTiles::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNFadeOutUpTiles>(
        [&](GNFadeOutUpTiles* action) { return action->initWithDuration(duration, gridSize); });
}

GNObject* GNFadeOutUpTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeOutUpTiles>(zone, temporaryZone);
    GNFadeOutTRTiles::copyWithZone(zone);
    return copy;
}

float GNFadeOutUpTiles::tileScaleAt(const GNSize& position, float t) {
    const float sweep = mGridSize.height * t;
    // At t = 0 the division has no divisor; every row is whole.
    if (sweep == 0.0f) {
        return 1.0f;
    }
    // With 10 rows at t = 0.5 the sweep is 5: row 4 gets (4 / 5)^6, about 0.26, and rows from 5 up
    // are whole.
    return std::pow(position.height / sweep, 6.0f);
}

void GNFadeOutUpTiles::transformTile(const GNPoint& position, float distance) {
    GNTiledGrid3D* grid = tiledGrid();
    if (!grid) {
        return;
    }
    gnQuad3 quad = originalTile(position);
    // A step of 40 at distance 0.5 moves top and bottom in by 10 each, leaving 20.
    const float b = (1.0f - distance) * grid->getStep().y / 2.0f;
    quad.bl.y += b;
    quad.br.y += b;
    quad.tl.y -= b;
    quad.tr.y -= b;
    setTile(position, quad);
}

} // namespace gannet
