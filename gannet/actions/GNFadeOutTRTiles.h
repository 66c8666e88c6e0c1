#pragma once

#include "gannet/actions/GNTiledGrid3DAction.h"

namespace gannet {

// The tiles shrink and vanish in a sweep towards the top right; the subclasses sweep the other ways.
class GNFadeOutTRTiles : public GNTiledGrid3DAction {
public:
    GNFadeOutTRTiles();
    ~GNFadeOutTRTiles() override;

    // Autoreleased; null for a grid size a tiled grid cannot have.
    static GNFadeOutTRTiles* create(float duration, const GNSize& gridSize);

    GNObject* copyWithZone(GNZone* zone) override;
    // Per tile: 0 hides it, below 1 shrinks it by that much, 1 and more shows it whole.
    void update(float t) override;

    // How much of the tile at (x, y) shows at time t.
    virtual float tileScaleAt(const GNSize& position, float t);
    // Shrinks the tile towards its centre to the given part of its size.
    virtual void transformTile(const GNPoint& position, float distance);
};

} // namespace gannet
