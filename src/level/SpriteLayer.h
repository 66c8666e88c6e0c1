#pragma once

#include "src/level/LevelLayer.h"

#include <vector>

namespace kestrelmoor {

// A sprite list layer. Main thread only.
class SpriteLayer : public LevelLayer {
public:
    const std::vector<LayerSprite>* getSprites() const override { return &sprites; }

    std::vector<LayerSprite> sprites;
};

} // namespace kestrelmoor
