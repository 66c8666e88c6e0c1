/*
 * Builds a drawable map node from a parsed TMX description. Both init methods have GNTMXMapInfo
 * read the document and pass the result to buildFromMapInfo, which takes over the sizes, object
 * groups and properties and adds one child per visible layer. A layer draws from a single tileset,
 * which tilesetForLayer picks from the gids in its cells. Afterwards the lookups work on the
 * children and on the containers taken from the description.
 */
#include "gannet/tilemap/GNTMXTiledMap.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/support/GNLog.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayer.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXMapInfo.h"
#include "gannet/tilemap/GNTMXObjectGroup.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"

#include <algorithm>

namespace gannet {

GNTMXTiledMap::GNTMXTiledMap() = default;

GNTMXTiledMap::~GNTMXTiledMap() = default;

GNTMXTiledMap* GNTMXTiledMap::create(const char* tmxFile) {
    return gnCreateAutoreleased<GNTMXTiledMap>([&](GNTMXTiledMap* map) { return map->initWithTMXFile(tmxFile); });
}

GNTMXTiledMap* GNTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath) {
    // A text that cannot be parsed still gives a map, an empty one.
    return gnCreateAutoreleased<GNTMXTiledMap>([&](GNTMXTiledMap* map) {
        map->initWithXML(tmxString, resourcePath);
        return true;
    });
}

bool GNTMXTiledMap::initWithTMXFile(const char* tmxFile) {
    GNAssert(tmxFile != nullptr && *tmxFile != '\0', "TMXTiledMap: tmx file should not bi NULL");
    // buildFromMapInfo only ever enlarges the content size, so it has to start from zero.
    setContentSize(GNSizeZero);
    return buildFromMapInfo(GNTMXMapInfo::formatWithTMXFile(tmxFile));
}

bool GNTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath) {
    setContentSize(GNSizeZero);
    return buildFromMapInfo(GNTMXMapInfo::formatWithXML(tmxString, resourcePath));
}

bool GNTMXTiledMap::buildFromMapInfo(GNTMXMapInfo* mapInfo) {
    if (!mapInfo) {
        return false;
    }
    GNAssert(mapInfo->getTilesets() && mapInfo->getTilesets()->count() != 0, "TMXTiledMap: Map not found. Please check the filename.");
    mMapSize = mapInfo->getMapSize();
    mTileSize = mapInfo->getTileSize();
    mMapOrientation = mapInfo->getOrientation();
    // These are the containers the reader filled, not copies, so a change made through the getters
    // is seen by the lookups below.
    mObjectGroups = mapInfo->getObjectGroups();
    mProperties = mapInfo->getProperties();
    mTileProperties = mapInfo->getTileProperties();

    GNArray* layers = mapInfo->getLayers();
    if (!layers) {
        return true;
    }
    int index = 0;
    for (GNObject* object : *layers) {
        auto* layerInfo = dynamic_cast<GNTMXLayerInfo*>(object);
        if (!layerInfo) {
            break;
        }
        if (!layerInfo->mVisible) {
            // Hidden layers get no node at all, so layerNamed cannot find them.
            continue;
        }
        // A layer that cannot be made (its image missing, too many tiles) has been reported; the others
        // still show.
        GNTMXLayer* layer = makeLayer(layerInfo, mapInfo);
        if (!layer) {
            continue;
        }
        // The index counts only layers that were made: when the first of three is hidden, the
        // other two get 0 and 1. Later layers in the file have higher numbers.
        addChild(layer, index, index);
        const GNSize& layerSize = layer->getContentSize();
        // Width and height grow separately: layers of 320 x 160 and 256 x 320 give a map of 320 x
        // 320.
        setContentSize(GNSize(std::max(mContentSize.width, layerSize.width),
                              std::max(mContentSize.height, layerSize.height)));
        ++index;
    }
    return true;
}

GNTMXLayer* GNTMXTiledMap::makeLayer(GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo) {
    GNTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    // The tileset is null here when the layer has no usable cell.
    GNTMXLayer* layer = GNTMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer) {
        layer->setupTiles();
    }
    return layer;
}

// Walks the tilesets from last to first and takes the first one whose first gid some cell reaches.
// With first gids 1 and 101, cells 5 and 120 select the second tileset, while a layer holding only
// 5 falls back to the first. The backward order matters: from the front, the tileset with first
// gid 1 would match every layer that has a tile.
GNTMXTilesetInfo* GNTMXTiledMap::tilesetForLayer(GNTMXLayerInfo* layerInfo, GNTMXMapInfo* mapInfo) {
    GNArray* tilesets = mapInfo->getTilesets();
    const uint32_t* tiles = layerInfo->getTiles();
    const uint32_t count = layerInfo->getTileCount();
    if (tilesets && tiles) {
        for (uint32_t i = tilesets->count(); i > 0; --i) {
            auto* tileset = dynamic_cast<GNTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
            if (!tileset) {
                break;
            }
            // Cells run row by row from the top, as the layer reads them.
            for (uint32_t z = 0; z < count; ++z) {
                // Zero is an empty cell. The mask removes the flip bits, which would otherwise
                // make a flipped tile's gid look larger than any first gid.
                if (tiles[z] != 0 && (tiles[z] & kGNFlippedMask) >= tileset->mFirstGid) {
                    return tileset;
                }
            }
        }
    }
    gnLogWarning("gannet: Warning: TMX Layer '%s' has no tiles", layerInfo->mName.c_str());
    return nullptr;
}

// Returns the first child layer with the name. Children of other types are passed over, so other
// nodes may be added to the map.
GNTMXLayer* GNTMXTiledMap::layerNamed(const char* layerName) {
    if (!gnCheck(layerName != nullptr && *layerName != '\0', "Invalid layer name!")) {
        return nullptr;
    }
    if (!mChildren) {
        return nullptr;
    }
    for (GNObject* child : *mChildren) {
        if (!child) {
            break;
        }
        auto* layer = dynamic_cast<GNTMXLayer*>(child);
        if (layer && layer->getLayerName() == layerName) {
            return layer;
        }
    }
    return nullptr;
}

// Searches in file order, so the first of several groups with the same name is returned.
GNTMXObjectGroup* GNTMXTiledMap::objectGroupNamed(const char* groupName) {
    if (!gnCheck(groupName != nullptr && *groupName != '\0', "Invalid group name!")) {
        return nullptr;
    }
    if (!mObjectGroups) {
        return nullptr;
    }
    for (GNObject* object : *mObjectGroups) {
        auto* group = dynamic_cast<GNTMXObjectGroup*>(object);
        if (!group) {
            break;
        }
        if (group->getGroupName() == groupName) {
            return group;
        }
    }
    return nullptr;
}

GNString* GNTMXTiledMap::propertyNamed(const char* propertyName) {
    if (!propertyName || !mProperties) {
        return nullptr;
    }
    return dynamic_cast<GNString*>(mProperties->objectForKey(propertyName));
}

// The gid is the map-wide number without flip bits: 105 finds the properties of id 4 in a tileset
// starting at 101. The result is null for a tile that has no tile element in the file.
GNDictionary* GNTMXTiledMap::propertiesForGID(int gid) {
    if (!mTileProperties) {
        return nullptr;
    }
    return dynamic_cast<GNDictionary*>(mTileProperties->objectForKey(static_cast<intptr_t>(gid)));
}

const GNSize& GNTMXTiledMap::getMapSize() const {
    return mMapSize;
}

// Changes only the stored value; layers already made are not rebuilt. The same holds for the tile
// size and orientation setters.
void GNTMXTiledMap::setMapSize(const GNSize& mapSize) {
    mMapSize = mapSize;
}

const GNSize& GNTMXTiledMap::getTileSize() const {
    return mTileSize;
}

void GNTMXTiledMap::setTileSize(const GNSize& tileSize) {
    mTileSize = tileSize;
}

int GNTMXTiledMap::getMapOrientation() const {
    return mMapOrientation;
}

void GNTMXTiledMap::setMapOrientation(int mapOrientation) {
    mMapOrientation = mapOrientation;
}

GNArray* GNTMXTiledMap::getObjectGroups() {
    return mObjectGroups;
}

// Replaces what objectGroupNamed searches; after a null it finds nothing.
void GNTMXTiledMap::setObjectGroups(GNArray* objectGroups) {
    mObjectGroups = objectGroups;
}

GNDictionary* GNTMXTiledMap::getProperties() {
    return mProperties;
}

void GNTMXTiledMap::setProperties(GNDictionary* properties) {
    mProperties = properties;
}

} // namespace gannet
