#pragma once

// A whole TMX map as a node: one layer node per visible layer, in file order, and the map's object groups,
// properties and tile properties for the program to look up. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace gannet {

class GNArray;
class GNDictionary;
class GNString;
class GNTMXLayer;
class GNTMXLayerInfo;
class GNTMXMapInfo;
class GNTMXObjectGroup;
class GNTMXTilesetInfo;

class GNTMXTiledMap : public GNNode {
public:
    GNTMXTiledMap();
    ~GNTMXTiledMap() override;

    // Autoreleased; null when the file cannot be read or parsed.
    static GNTMXTiledMap* create(const char* tmxFile);
    // Autoreleased; an empty map when the text cannot be parsed. Relative names in the text are taken from
    // resourcePath.
    static GNTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);

    // The first layer child of that name, or null.
    GNTMXLayer* layerNamed(const char* layerName);
    GNTMXObjectGroup* objectGroupNamed(const char* groupName);
    GNString* propertyNamed(const char* propertyName);
    // The tile's properties (GNString by name), or null; the gid without flag bits.
    GNDictionary* propertiesForGID(int gid);

    virtual const GNSize& getMapSize() const;
    virtual void setMapSize(const GNSize& mapSize);
    // Pixels.
    virtual const GNSize& getTileSize() const;
    virtual void setTileSize(const GNSize& tileSize);
    virtual int getMapOrientation() const;
    virtual void setMapOrientation(int mapOrientation);
    virtual GNArray* getObjectGroups();
    virtual void setObjectGroups(GNArray* objectGroups);
    virtual GNDictionary* getProperties();
    virtual void setProperties(GNDictionary* properties);

private:
    // False for no description (the map file or text could not be read).
    bool buildFromMapInfo(GNTMXMapInfo* mapInfo);
    GNTMXLayer* makeLayer(GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo);
    // The tileset of the layer's first tile, tried from the last tileset on; null for a layer without tiles.
    GNTMXTilesetInfo* tilesetForLayer(GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo);

    GNSize mMapSize;
    GNSize mTileSize;
    int mMapOrientation = 0;
    GNRetained<GNArray> mObjectGroups;
    GNRetained<GNDictionary> mProperties;
    GNRetained<GNDictionary> mTileProperties;
};

} // namespace gannet
