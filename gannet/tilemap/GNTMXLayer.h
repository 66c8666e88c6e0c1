#pragma once

// One layer of a TMX map drawn from one tileset in one call: each non-empty cell is a quad of the batch
// node's atlas, kept in cell order. No sprite exists per tile; one reused sprite computes the quads, and a
// cell becomes a child sprite only when asked for with tileAt. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNDictionary;
class GNSprite;
class GNString;
class GNTMXLayerInfo;
class GNTMXMapInfo;
class GNTMXTilesetInfo;
struct gnCArray;

class GNTMXLayer : public GNSpriteBatchNode {
public:
    GNTMXLayer();
    ~GNTMXLayer() override;

    // Autoreleased; null when the layer cannot be made (its tileset image missing, or more non-empty cells
    // than one atlas can draw). The tileset may be null for a layer without tiles.
    static GNTMXLayer* create(GNTMXTilesetInfo* tilesetInfo, GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo);
    bool initWithTileset(GNTMXTilesetInfo* tilesetInfo, GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo);

    // Makes the quads of all non-empty cells.
    void setupTiles();
    // Deletes the cell grid: the quads keep drawing, the cells can no longer be read or changed.
    void releaseMap();

    // Positions are in cells, x to the right and y down from the top row. Outside the layer, or after
    // releaseMap, the cell operations assert and touch nothing.

    // The cell as a child sprite (made on the first request); null for an empty cell.
    GNSprite* tileAt(const GNPoint& position);
    // The gid without its flag bits.
    uint32_t tileGIDAt(const GNPoint& position);
    // The flag bits go to flags when it is not null.
    uint32_t tileGIDAt(const GNPoint& position, uint32_t* flags);
    void setTileGID(uint32_t gid, const GNPoint& position);
    void setTileGID(uint32_t gid, const GNPoint& position, uint32_t flags);
    void removeTileAt(const GNPoint& position);
    // The lower-left corner of the cell's quad, in points.
    GNPoint positionAt(const GNPoint& position);
    GNString* propertyNamed(const char* name);

    using GNSpriteBatchNode::addChild;
    using GNSpriteBatchNode::removeChild;
    // Refused: cells change through setTileGID and become sprites through tileAt.
    void addChild(GNNode* child, int zOrder, int tag) override;
    // Empties the cell of a sprite made by tileAt.
    void removeChild(GNNode* child, bool cleanup) override;

    virtual const GNSize& getLayerSize() const;
    virtual void setLayerSize(const GNSize& layerSize);
    // Pixels.
    virtual const GNSize& getMapTileSize() const;
    virtual void setMapTileSize(const GNSize& mapTileSize);
    virtual uint32_t* getTiles() const;
    // Takes the array over (new[]): count gids, indexed by x + y * width.
    virtual void setTiles(uint32_t* tiles, uint32_t count);
    virtual GNTMXTilesetInfo* getTileSet() const;
    virtual void setTileSet(GNTMXTilesetInfo* tileSet);
    virtual int getLayerOrientation() const;
    virtual void setLayerOrientation(int orientation);
    virtual GNDictionary* getProperties() const;
    virtual void setProperties(GNDictionary* properties);

    const std::string& getLayerName() const { return mLayerName; }
    void setLayerName(const std::string& layerName) { mLayerName = layerName; }
    uint32_t getTileCount() const { return mTileCount; }

private:
    GNPoint offsetInPixels(const GNPoint& offset) const;
    void readLayerProperties();
    int vertexZAt(const GNPoint& position) const;
    // The cell index of the position; false, after the assertion, outside the layer or after releaseMap.
    bool cellIndexAt(const GNPoint& position, uint32_t* z) const;
    // The tile's rectangle in points.
    GNRect tileRectForGID(uint32_t gid) const;
    GNSprite* reusedTileSprite(const GNRect& rect);
    void applyTileToSprite(GNSprite* sprite, const GNPoint& position, uint32_t gid);
    void appendTile(uint32_t gid, const GNPoint& position, uint32_t z);
    void insertTile(uint32_t gid, const GNPoint& position, uint32_t z);
    void refreshTile(uint32_t gid, const GNPoint& position, uint32_t z);
    // Writes the reused sprite's quad at index and records the cell there; false when the atlas is full.
    bool insertQuadForCell(GNSprite* tile, uint32_t index, uint32_t z);
    // kGNInvalidIndex, after the assertion, when the cell has no quad.
    uint32_t atlasIndexOfZ(uint32_t z) const;
    uint32_t insertIndexForZ(uint32_t z) const;
    // Child sprites at or after the index follow their quads, which moved by delta.
    void shiftChildAtlasIndices(uint32_t fromIndex, int delta);

    std::string mLayerName;
    GNSize mLayerSize;
    GNSize mMapTileSize;
    uint32_t* mTiles = nullptr;
    uint32_t mTileCount = 0;
    GNRetained<GNTMXTilesetInfo> mTileSet;
    int mLayerOrientation = 0;
    GNRetained<GNDictionary> mProperties;
    uint8_t mLayerOpacity = 255;
    uint32_t mMinGID = 100000;
    uint32_t mMaxGID = 0;
    int mVertexZValue = 0;
    bool mUseAutomaticVertexZ = false;
    GNRetained<GNSprite> mReusedTile;
    // Entry i is the cell index shown by the quad at atlas index i; strictly ascending.
    gnCArray* mAtlasIndexArray = nullptr;
    float mContentScaleFactor = 1.0f;
};

} // namespace gannet
