#pragma once

// The drawing layers of a level other than "Tiles" and "Units": grids of tile frames and lists of placed
// sprites. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

// The frame names of one sprite sheet by the short frame ids a grid layer stores.
class FrameNameTable {
public:
    // frames: (id, name) pairs by ascending id; only ids 0 to 32767 can be asked for.
    explicit FrameNameTable(const std::vector<std::pair<int, std::string>>& frames);

    // "0" for a negative id (no frame), "" for an id the sheet lacks.
    const std::string& nameOf(int frameId) const;

private:
    std::vector<std::string> mNames;
    // Index into mNames + 1 for the ids from mFirstFrameId on; 0 for an id the sheet lacks.
    std::vector<uint32_t> mIndexByFrameId;
    int mFirstFrameId = 0;
};

// The frame name of every tile of a grid layer, by column and row; "0" where the tile shows no frame.
// Each tile keeps its frame id and the names are kept once per sheet, so a large layer stays small.
class TileNameGrid {
public:
    // frameIds holds columns x rows ids, column by column as the file lists them.
    TileNameGrid(int columns, int rows, std::shared_ptr<const FrameNameTable> names,
                 std::vector<int16_t> frameIds);

    int getColumnCount() const { return mColumns; }
    int getRowCount() const { return mRows; }
    // "" outside the grid.
    const std::string& getName(int column, int row) const;

private:
    int mColumns;
    int mRows;
    std::shared_ptr<const FrameNameTable> mNames;
    std::vector<int16_t> mFrameIds;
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
