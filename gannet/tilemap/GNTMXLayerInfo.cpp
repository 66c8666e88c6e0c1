/*
 * Keeps a layer's gid array under one owner at a time: setTiles takes it in, takeTiles passes it
 * on, and the destructor deletes it only while mOwnTiles is set. cellCountOf turns a layer size
 * into a bounded number of cells.
 */
#include "gannet/tilemap/GNTMXLayerInfo.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/tilemap/GNTMXFormat.h"

#include <cmath>

namespace gannet {

GNTMXLayerInfo::GNTMXLayerInfo() : mProperties(GNDictionary::create()) {}

GNTMXLayerInfo::~GNTMXLayerInfo() {
    if (mOwnTiles) {
        delete[] mTiles;
    }
}

bool GNTMXLayerInfo::cellCountOf(const GNSize& layerSize, uint32_t* cells) {
    *cells = 0;
    const float width = std::floor(layerSize.width);
    const float height = std::floor(layerSize.height);
    // The comparisons are false for NaN as well.
    if (!(width >= 0 && height >= 0 && width <= kGNTMXMaxLayerCells && height <= kGNTMXMaxLayerCells)) {
        return false;
    }
    // With both sides at most 2^22 the casts are defined and the product is at most 2^44, so it
    // cannot overflow before the check.
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > kGNTMXMaxLayerCells) {
        return false;
    }
    *cells = static_cast<uint32_t>(count);
    return true;
}

GNDictionary* GNTMXLayerInfo::getProperties() {
    return mProperties;
}

void GNTMXLayerInfo::setProperties(GNDictionary* properties) {
    mProperties = properties;
}

uint32_t* GNTMXLayerInfo::takeTiles() {
    uint32_t* tiles = mTiles;
    mTiles = nullptr;
    mTileCount = 0;
    mOwnTiles = false;
    return tiles;
}

void GNTMXLayerInfo::setTiles(uint32_t* tiles, uint32_t count) {
    // Setting the array already held must not delete it.
    if (mOwnTiles && mTiles != tiles) {
        delete[] mTiles;
    }
    mTiles = tiles;
    mTileCount = tiles ? count : 0;
    mOwnTiles = true;
}

} // namespace gannet
