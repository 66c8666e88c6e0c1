#pragma once

#include "src/level/FileShortGrid.h"
#include "src/level/FrameNameTable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestrelmoor {

// The frame name of every tile of a grid layer, by column and row; "0" where the tile shows no frame.
// Each tile keeps its frame id and the names are kept once per sheet, so a large layer stays small. Main
// thread only.
class TileNameGrid {
public:
    // frameIds holds columns x rows ids, column by column as the file lists them.
    TileNameGrid(int columns, int rows, std::shared_ptr<const FrameNameTable> names, FileShortGrid frameIds);

    int getColumnCount() const { return mColumns; }
    int getRowCount() const { return mRows; }
    // "" outside the grid.
    const std::string& getName(int column, int row) const;

private:
    int mColumns;
    int mRows;
    std::shared_ptr<const FrameNameTable> mNames;
    FileShortGrid mFrameIds;
};

} // namespace kestrelmoor
