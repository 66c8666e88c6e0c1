#pragma once

// A tile map drawn from a TGA picture: each pixel is a cell, and its red value names the tile of the tile
// image drawn there (0: no tile). Every non-empty cell is one quad of the atlas node. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/sprite_nodes/GNAtlasNode.h"

#include <cstdint>

namespace gannet {

class GNDictionary;
struct tImageTGA;

class GNTileMapAtlas : public GNAtlasNode {
public:
    GNTileMapAtlas();
    ~GNTileMapAtlas() override;

    // Autoreleased; null when the picture or the tile image cannot be loaded. Tile sizes are in points.
    static GNTileMapAtlas* create(const char* tile, const char* mapFile, uint32_t tileWidth, uint32_t tileHeight);
    // Pictures of 8-bit grey (a grey value g reads as g, g, g) and 32-bit colour (alpha dropped) are read as
    // colour triples; other depths are refused.
    bool initWithTileFile(const char* tile, const char* mapFile, uint32_t tileWidth, uint32_t tileHeight);

    // Positions are in cells, from the picture's bottom row. Outside the picture or after releaseMap both
    // assert and touch nothing.

    // Changes a non-empty cell and its quad; an empty cell has no quad and keeps empty.
    void setTile(const gnColor3B& tile, const GNPoint& position);
    // Black for a position that cannot be read.
    gnColor3B tileAt(const GNPoint& position);
    // Frees the picture and the cell index: the quads keep drawing, the cells can no longer change.
    void releaseMap();

    // Writes the quads of all non-empty cells, column by column.
    void updateAtlasValues() override;
    void updateAtlasValueAt(const GNPoint& position, const gnColor3B& tile, uint32_t index);

    // The picture, three bytes a cell; the node frees it.
    virtual tImageTGA* getTGAInfo() const;
    virtual void setTGAInfo(tImageTGA* tgaInfo);

private:
    bool loadMapImage(const char* file);
    void countItemsToRender();
    // The cell's three bytes, or null when the picture cannot give them.
    unsigned char* cellAt(int x, int y) const;
    // Null, after the assertions of setTile and tileAt, when the position is outside the picture.
    unsigned char* cellForPosition(const GNPoint& position) const;

    tImageTGA* mTGAInfo = nullptr;
    // Atlas indices (GNInteger) by "x,y".
    GNRetained<GNDictionary> mPosToAtlasIndex;
    uint32_t mItemsToRender = 0;
};

} // namespace gannet
