#pragma once

#include "gannet/actions/GNFadeOutUpTiles.h"

namespace gannet {

// The rows of tiles flatten and vanish from the top downwards.
class GNFadeOutDownTiles : public GNFadeOutUpTiles {
public:
    GNFadeOutDownTiles();
    ~GNFadeOutDownTiles() override;

    // Autoreleased; null for a grid size a tiled grid cannot have.
    static GNFadeOutDownTiles* create(float duration, const GNSize& gridSize);

    GNObject* copyWithZone(GNZone* zone) override;
    float tileScaleAt(const GNSize& position, float t) override;
};

} // namespace gannet
