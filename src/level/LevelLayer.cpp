#include "src/level/LevelLayer.h"

#include <utility>

namespace kestrelmoor {

TileNameGrid::TileNameGrid(int columns, int rows, std::shared_ptr<const std::vector<std::string>> names)
    : mColumns(columns > 0 ? columns : 0),
      mRows(rows > 0 ? rows : 0),
      mNames(std::move(names)),
      mNameIndexes(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows), 0) {}

const std::string& TileNameGrid::getName(int column, int row) const {
    static const std::string none;
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows || !mNames) {
        return none;
    }
    const uint32_t index = mNameIndexes[static_cast<size_t>(column) * static_cast<size_t>(mRows) +
                                        static_cast<size_t>(row)];
    return index < mNames->size() ? (*mNames)[index] : none;
}

} // namespace kestrelmoor
