#pragma once

// The battle map's geometry in points, as plain arithmetic: the metrics taken from one tile frame, where a
// tile sits, the draw order of everything on the map and which tile a point falls in. The grid itself
// (rows, steps, distances) is HexGrid's; y points up. Any thread.

#include "gannet/base/GNGeometry.h"

#include <cstdint>

namespace kestrelmoor {

// The map node is turned by this many degrees (clockwise); sprites that must look upright on it by the
// opposite.
constexpr float kMapTiltDegrees = 10.0f;
constexpr float kUprightRotation = -kMapTiltDegrees;

// Map layers of the map's own nodes (the units' layers lie between them).
constexpr int32_t kMarkerAnimationLayer = 4;
constexpr int32_t kTileMarkerLayer = 9;
constexpr int32_t kFogLayer = 14;
constexpr int32_t kMovementCostLayer = 15;

struct HexMetrics {
    float radius = 0.0f;
    float tileHeight = 0.0f;
    float rowSpacing = 0.0f;
    float columnWidth = 0.0f;
    float halfColumnWidth = 0.0f;
    // Height of a tile's pointed cap, the part that interlocks with the next row.
    float triangleHeight = 0.0f;
};

// The metrics of a tile frame of that size in points. False, metrics untouched, when the size gives a
// column or row spacing below one point: no point could then be mapped to a tile.
bool computeHexMetrics(float frameWidth, float frameHeight, HexMetrics* metrics);

// The centre of the tile in map space.
gannet::GNPoint getHexTilePosition(const HexMetrics& metrics, int32_t column, int32_t row);

// Each layer owns a band of width x height - 1 values; inside one, lower rows and, in a row, columns
// further left draw on top.
int32_t getHexZOrder(int32_t width, int32_t height, int32_t column, int32_t row, int32_t layer);

// The (column, row) of the tile the map-space point falls in, as floats; not limited to the map.
gannet::GNPoint getHexMapPositionAt(const HexMetrics& metrics, float x, float y);

// An int cast of a map coordinate or size that stays defined for any float: truncation toward zero,
// far-off values held at plus or minus a billion, 0 for NaN.
int32_t truncateTowardZero(float value);

} // namespace kestrelmoor
