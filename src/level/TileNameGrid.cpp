/*
 * Stores frame ids column by column and resolves one to a name on request. The bounds check comes
 * before the index is computed, and the id then goes to the shared name table, or to an empty one
 * when the grid was given none.
 */
#include "src/level/TileNameGrid.h"

#include "src/level/GridCell.h"

#include <cstddef>
#include <utility>

namespace kestrelmoor {

TileNameGrid::TileNameGrid(int columns, int rows, std::shared_ptr<const FrameNameTable> names,
                           FileShortGrid frameIds)
    : mColumns(columns > 0 ? columns : 0), mRows(rows > 0 ? rows : 0), mNames(std::move(names)),
      mFrameIds(std::move(frameIds)) {}

const std::string& TileNameGrid::getName(int column, int row) const {
    static const FrameNameTable noSheet({});
    static const std::string outside;
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows) {
        return outside;
    }
    // The same bits, read as signed ids.
    return (mNames ? *mNames : noSheet)
        .nameOf(static_cast<int16_t>(mFrameIds[getGridCellIndex(column, row, mRows)]));
}

} // namespace kestrelmoor
