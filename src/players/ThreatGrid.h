#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// The computer opponent's grid of threatening units, one cell per map tile; holds only what its callers
// need so far (the counts and the unit a cell names). Units are not retained. Main thread only.
class ThreatGrid {
public:
    ThreatGrid(int32_t columns, int32_t rows)
        : mColumns(columns > 0 ? columns : 0), mRows(rows > 0 ? rows : 0),
          mCells(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows), nullptr) {}

    int32_t getColumnCount() const { return mColumns; }
    int32_t getRowCount() const { return mRows; }
    // Null for an empty cell or one outside the grid.
    Unit* getUnitAt(int32_t column, int32_t row) const {
        return contains(column, row) ? mCells[index(column, row)] : nullptr;
    }
    void setUnitAt(int32_t column, int32_t row, Unit* unit) {
        if (contains(column, row)) {
            mCells[index(column, row)] = unit;
        }
    }

private:
    bool contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < mColumns && row < mRows;
    }
    size_t index(int32_t column, int32_t row) const {
        return static_cast<size_t>(column) * static_cast<size_t>(mRows) + static_cast<size_t>(row);
    }

    int32_t mColumns;
    int32_t mRows;
    std::vector<Unit*> mCells;
};

} // namespace kestrelmoor
