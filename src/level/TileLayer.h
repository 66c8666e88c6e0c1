/*
 * Carries a tile name grid as a layer and answers getTileNames with a pointer into itself, valid
 * as long as the layer lives.
 */
#pragma once

#include "src/level/LevelLayer.h"
#include "src/level/TileNameGrid.h"

#include <utility>

namespace kestrelmoor {

// A grid layer. Main thread only.
class TileLayer : public LevelLayer {
public:
    explicit TileLayer(TileNameGrid tileNames) : tileNames(std::move(tileNames)) {
        // Read from the member, because the parameter of the same name has already been moved
        // from.
        columnCount = this->tileNames.getColumnCount();
    }
    const TileNameGrid* getTileNames() const override { return &tileNames; }

    TileNameGrid tileNames;
    int columnCount = 0;
};

} // namespace kestrelmoor
