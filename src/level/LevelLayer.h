#pragma once

// The base of a level's drawing layers other than "Tiles" and "Units" (TileLayer, SpriteLayer), and the
// sprite a sprite layer places. Main thread only.

#include "src/level/TileNameGrid.h"

#include <string>
#include <vector>

namespace kestrelmoor {

struct LayerSprite {
    std::string frameName;
    int x = 0;
    int y = 0;
    int offsetX = 0;
    int offsetY = 0;
    // Degrees.
    int rotation = 0;
};

class LevelLayer {
public:
    virtual ~LevelLayer() = default;
    virtual int getLayerValue() const { return 0; }
    // Null for a layer that is not a grid.
    virtual const TileNameGrid* getTileNames() const { return nullptr; }
    // Null for a layer that is not a sprite list.
    virtual const std::vector<LayerSprite>* getSprites() const { return nullptr; }
};

} // namespace kestrelmoor
