/*
 * Walks over the whole grid on each update and hides, shrinks or shows each tile according to a
 * scale. The scale comes from tileScaleAt and the shrinking from transformTile; both are virtual,
 * so a subclass can change the direction or the shape and keep the loop. A shrunken tile is worked
 * out from its original corners, so shrinking does not build up between updates.
 */
#include "gannet/actions/GNFadeOutTRTiles.h"

#include <cmath>

namespace gannet {

GNFadeOutTRTiles::GNFadeOutTRTiles() = default;

GNFadeOutTRTiles::~GNFadeOutTRTiles() = default;

GNFadeOutTRTiles* GNFadeOutTRTiles::create(float duration, const GNSize& gridSize) {
    return gnCreateAutoreleased<GNFadeOutTRTiles>(
        [&](GNFadeOutTRTiles* action) { return action->initWithDuration(duration, gridSize); });
}

GNObject* GNFadeOutTRTiles::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFadeOutTRTiles>(zone, temporaryZone);
    GNTiledGrid3DAction::copyWithZone(zone);
    return copy;
}

void GNFadeOutTRTiles::update(float t) {
    if (!tiledGrid()) {
        return;
    }
    const uint32_t across = static_cast<uint32_t>(mGridSize.width);
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    for (uint32_t x = 0; x < across; ++x) {
        for (uint32_t y = 0; y < up; ++y) {
            const GNPoint tile(static_cast<float>(x), static_cast<float>(y));
            const float distance = tileScaleAt(GNSize(tile.x, tile.y), t);
            if (distance == 0.0f) {
                turnOffTile(tile);
            } else if (distance < 1.0f) {
                transformTile(tile, distance);
            } else {
                turnOnTile(tile);
            }
        }
    }
}

float GNFadeOutTRTiles::tileScaleAt(const GNSize& position, float t) {
    const GNSize sweep = mGridSize * t;
    // At t = 0 there is no sweep to divide by, and the picture is still whole.
    if (sweep.width + sweep.height == 0.0f) {
        return 1.0f;
    }
    // The sixth power makes the edge of the sweep steep: on a 10 x 10 grid at t = 0.5, tile (2, 3)
    // gets (5 / 10)^6, about 0.016, and tiles with x + y of 10 or more are whole.
    return std::pow((position.width + position.height) / (sweep.width + sweep.height), 6.0f);
}

void GNFadeOutTRTiles::transformTile(const GNPoint& position, float distance) {
    GNTiledGrid3D* grid = tiledGrid();
    if (!grid) {
        return;
    }
    gnQuad3 quad = originalTile(position);
    // Half of the lost size comes off each side: a step of 40 at distance 0.25 moves both edges in
    // by 15 and leaves 10.
    const float a = (1.0f - distance) * grid->getStep().x / 2.0f;
    const float b = (1.0f - distance) * grid->getStep().y / 2.0f;
    quad.bl.x += a;
    quad.bl.y += b;
    quad.br.x -= a;
    quad.br.y += b;
    quad.tl.x += a;
    quad.tl.y -= b;
    quad.tr.x -= a;
    quad.tr.y -= b;
    setTile(position, quad);
}

} // namespace gannet
