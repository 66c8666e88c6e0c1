#pragma once

#include "gannet/actions/GNFadeOutTRTiles.h"

namespace gannet {

// The rows of tiles flatten and vanish from the bottom upwards.
class GNFadeOutUpTiles : public GNFadeOutTRTiles {
public:
    GNFadeOutUpTiles();
    ~GNFadeOutUpTiles() override;

    // Autoreleased; null for a grid size a tiled grid cannot have.
    static GNFadeOutUpTiles* create(float duration, const GNSize& gridSize);

    GNObject* copyWithZone(GNZone* zone) override;
    float tileScaleAt(const GNSize& position, float t) override;
    // Shrinks the tile vertically only.
    void transformTile(const GNPoint& position, float distance) override;
};

} // namespace gannet
