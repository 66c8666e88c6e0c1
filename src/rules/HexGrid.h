#pragma once

// Counting on the offset hex grid: which rows are shifted, where a step leads, how many steps lie between
// two tiles, the tiles of rings and disks, and where a tile's values lie in per-tile arrays. Column 0 is at
// the left, row 0 at the bottom and odd rows are shifted right by half a column; directions 0 to 5 are
// west, north-west, north-east, east, south-east and south-west. The rules hold on every row, negative
// ones too, and agree there: a neighbour always lies one step away. A tile list is flat: element 0 holds
// the list's length (2 x tiles + 1), then come (column, row) pairs, which may lie outside the map. Any
// thread.

#include "src/level/GridCell.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace kestrelmoor {

struct HexStep {
    int32_t column;
    int32_t row;
};

// 1 for a row shifted right by half a column, else 0: the low bit of the two's complement row, so that
// row -1 counts as odd.
constexpr int32_t getHexRowParity(int32_t row) {
    return row & 1;
}

// A step in each direction, from a tile of an even row ([0]) and of an odd row ([1]).
inline constexpr HexStep kHexNeighbourSteps[2][6] = {
    {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}},
    {{-1, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}},
};

// The directions of the six neighbours ordered by column, then row, on even and on odd rows: the order in
// which the path search offers a tile's neighbours.
inline constexpr int32_t kHexFillOrder[2][6] = {{5, 0, 1, 4, 2, 3}, {0, 5, 1, 4, 3, 2}};

// The directions of the six neighbours from the upper row down, left to right in each row.
inline constexpr int32_t kHexUpperRowFirst[6] = {1, 2, 0, 3, 5, 4};

// Where one step in the direction leads (taken modulo 6); false for a negative direction.
bool getHexNeighborPosition(int32_t column, int32_t row, int32_t direction, int32_t* neighborColumn,
                            int32_t* neighborRow);

// The first direction 0 to 5 whose step from the first tile reaches the second; -1 when none does.
int32_t getHexDirectionTo(int32_t column, int32_t row, int32_t otherColumn, int32_t otherRow);

// -1 outside 0 to 5.
int32_t getOppositeHexDirection(int32_t direction);
// 0 to 5 become 4, 3, 2, 1, 0, 5; -1 for any other direction.
constexpr int32_t getMirroredHexDirection(int32_t direction) {
    constexpr int32_t kMirrored[6] = {4, 3, 2, 1, 0, 5};
    return direction >= 0 && direction < 6 ? kMirrored[direction] : -1;
}

int getHexDistance(int column1, int row1, int column2, int row2);

// The tiles at a distance d with inner < d <= outer, and the centre first when outer > 0 and inner <= 0.
// Always holds at least the length element.
std::vector<int> getTileRing(int column, int row, int outerRadius, int innerRadius);

// Every tile within the radius, the centre included, ordered by column, then row; empty below radius 1.
std::set<std::pair<int, int>> getTileDisk(int column, int row, int radius);

// Per-tile arrays use one of two layouts. The map's tiles and their records lie row by row (column + row x
// width); everything taken from or kept beside the level's grids lies column by column (getGridCellIndex).
// Both only for a tile on the map.
constexpr size_t getMapTileIndex(int32_t column, int32_t row, int32_t width) {
    return static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(width);
}

} // namespace kestrelmoor
