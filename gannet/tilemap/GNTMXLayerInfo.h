#pragma once

// One layer of a TMX map as read: its size, its grid of gids and its properties. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNDictionary;

class GNTMXLayerInfo : public GNObject {
public:
    GNTMXLayerInfo();
    ~GNTMXLayerInfo() override;

    // Width times height of a layer of that size in tiles (fractions dropped); false when a side is
    // negative or not a number, or the layer would have more than kGNTMXMaxLayerCells cells.
    static bool cellCountOf(const GNSize& layerSize, uint32_t* cells);

    virtual GNDictionary* getProperties();
    virtual void setProperties(GNDictionary* properties);

    // Takes the array over (new[]), count gids row by row from the top; an array held before goes when
    // this info owns it.
    void setTiles(uint32_t* tiles, uint32_t count);
    uint32_t* getTiles() const { return mTiles; }
    // Hands the array to the caller, who deletes it with delete[]; the info keeps no pointer to it and
    // ownTiles becomes false.
    uint32_t* takeTiles();
    uint32_t getTileCount() const { return mTileCount; }

    std::string mName;
    // Tiles.
    GNSize mLayerSize;
    bool mVisible = true;
    uint8_t mOpacity = 255;
    // Cleared when a layer node takes the tile array over.
    bool mOwnTiles = true;
    uint32_t mMinGID = 100000;
    uint32_t mMaxGID = 0;
    // Tiles.
    GNPoint mOffset;

private:
    GNRetained<GNDictionary> mProperties;
    uint32_t* mTiles = nullptr;
    uint32_t mTileCount = 0;
};

} // namespace gannet
