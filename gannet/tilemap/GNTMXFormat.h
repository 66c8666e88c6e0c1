#pragma once

// The values of the TMX map format shared by its reader, its layers and the tiled map.

#include <cmath>
#include <cstdint>
#include <limits>

namespace gannet {

enum {
    GNTMXOrientationOrtho = 0,
    GNTMXOrientationHex = 1,
    GNTMXOrientationIso = 2,
};

// Whose properties a "property" element feeds.
enum {
    TMXPropertyNone = 0,
    TMXPropertyMap = 1,
    TMXPropertyLayer = 2,
    TMXPropertyObjectGroup = 3,
    TMXPropertyObject = 4,
    TMXPropertyTile = 5,
};

// Bits of the data elements met so far in one parse.
enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// A gid numbers a tile across all tilesets of a map in its low 29 bits (0: no tile); the top three bits
// flip or turn the tile.
constexpr uint32_t kGNTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kGNTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kGNTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kGNFlipedAll = kGNTMXTileHorizontalFlag | kGNTMXTileVerticalFlag | kGNTMXTileDiagonalFlag;
constexpr uint32_t kGNFlippedMask = ~kGNFlipedAll;

// Most cells one layer may have (2048 x 2048), and all layers of one map together: the tile arrays that
// a map file can ask for stay bounded.
constexpr uint64_t kGNTMXMaxLayerCells = uint64_t{1} << 22;
constexpr uint64_t kGNTMXMaxMapCells = uint64_t{1} << 24;

// A number read from a map turned into an int the way a cast truncates, but without the undefined
// behaviour of a cast out of range: NaN gives 0, values beyond the int range give its ends.
inline int gnTMXTruncateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

} // namespace gannet
