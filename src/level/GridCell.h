#pragma once

// Where the cell of a grid lies in a column-major array, the layout of the level file's grids. The level
// data, the path search, the lines of sight and the fog keep their per-tile values in it. Any thread.

#include <cstddef>
#include <cstdint>

namespace kestrelmoor {

// Column x height + row; only for a cell on the grid.
constexpr size_t getGridCellIndex(int32_t column, int32_t row, int32_t height) {
    return static_cast<size_t>(column) * static_cast<size_t>(height) + static_cast<size_t>(row);
}

} // namespace kestrelmoor
