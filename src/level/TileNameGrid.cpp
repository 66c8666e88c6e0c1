#include "src/level/TileNameGrid.h"

#include "src/level/GridCell.h"

#include <cstddef>
#include <utility>

namespace kestrelmoor {

TileNameGrid::TileNameGrid(int columns, int rows, std::shared_ptr<const FrameNameTable> names,
                           std::vector<int16_t> frameIds)
    : mColumns(columns > 0 ? columns : 0), mRows(rows > 0 ? rows : 0), mNames(std::move(names)),
      mFrameIds(std::move(frameIds)) {
    mFrameIds.resize(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows));
}

const std::string& TileNameGrid::getName(int column, int row) const {
    static const FrameNameTable noSheet({});
    static const std::string outside;
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows) {
        return outside;
    }
    return (mNames ? *mNames : noSheet)
        .nameOf(
            mFrameIds[getGridCellIndex(column, row, mRows)]);
}

} // namespace kestrelmoor
