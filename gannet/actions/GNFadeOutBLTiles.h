#pragma once

#include "gannet/actions/GNFadeOutTRTiles.h"

namespace gannet {

// The tiles shrink and vanish in a sweep towards the bottom left.
class GNFadeOutBLTiles : public GNFadeOutTRTiles {
public:
    GNFadeOutBLTiles();
    ~GNFadeOutBLTiles() override;

    // Autoreleased; null for a grid size a tiled grid cannot have.
    static GNFadeOutBLTiles* create(float duration, const GNSize& gridSize);

    GNObject* copyWithZone(GNZone* zone) override;
    float tileScaleAt(const GNSize& position, float t) override;
};

} // namespace gannet
