#pragma once

// Step counts and tile lists on the offset grid (odd rows shifted right by half a tile). A tile list is
// flat: element 0 holds the list's length (2 x tiles + 1), then come (column, row) pairs, which may lie
// outside the map. Any thread.

#include <set>
#include <utility>
#include <vector>

namespace kestrelmoor {

int getHexDistance(int column1, int row1, int column2, int row2);

// The tiles at a distance d with inner < d <= outer, and the centre first when outer > 0 and inner <= 0.
// Always holds at least the length element.
std::vector<int> getTileRing(int column, int row, int outerRadius, int innerRadius);

// Every tile within the radius, the centre included, ordered by column, then row; empty below radius 1.
std::set<std::pair<int, int>> getTileDisk(int column, int row, int radius);

} // namespace kestrelmoor
