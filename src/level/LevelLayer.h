#pragma once

// The drawing layers of a level other than "Tiles" and "Units": grids of tile frames and lists of placed
// sprites. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrelmoor {

// The frame name of every tile of a grid layer, by column and row; "0" where the tile shows no frame.
// Names are kept once per sprite sheet and each tile holds a number, so a large layer stays small.
class TileNameGrid {
public:
    TileNameGrid(int columns, int rows, std::shared_ptr<const std::vector<std::string>> names);

    int getColumnCount() const { return mColumns; }
    int getRowCount() const { return mRows; }
    // "" outside the grid.
    const std::string& getName(int column, int row) const;

    // Cells are stored column by column, as the file lists them; index into the names.
    void setNameIndex(size_t cell, uint32_t nameIndex) { mNameIndexes[cell] = nameIndex; }

private:
    int mColumns;
    int mRows;
    std::shared_ptr<const std::vector<std::string>> mNames;
    std::vector<uint32_t> mNameIndexes;
};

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

class TileLayer : public LevelLayer {
public:
    explicit TileLayer(TileNameGrid tileNames) : tileNames(std::move(tileNames)) {
        columnCount = this->tileNames.getColumnCount();
    }
    const TileNameGrid* getTileNames() const override { return &tileNames; }

    TileNameGrid tileNames;
    int columnCount = 0;
};

class SpriteLayer : public LevelLayer {
public:
    const std::vector<LayerSprite>* getSprites() const override { return &sprites; }

    std::vector<LayerSprite> sprites;
};

} // namespace kestrelmoor
