/*
 * Turns frame ids into frame names in two steps. FrameNameTable packs the names of a sheet behind
 * an array of one-based positions, and TileNameGrid keeps one id per tile and asks the shared
 * table for its name. Names come back by reference, so a caller must not hold one longer than the
 * table that owns it.
 */
#include "src/level/LevelLayer.h"

#include <utility>

namespace kestrelmoor {

namespace {

const std::string& missingFrameName() {
    static const std::string none;
    return none;
}

} // namespace

FrameNameTable::FrameNameTable(const std::vector<std::pair<int, std::string>>& frames) {
    if (frames.empty()) {
        return;
    }
    mFirstFrameId = frames.front().first;
    // Sized from the first and last ids, so the frames must come in ascending id order. Ids 5 and
    // 7 give three slots holding 1, 0 and 2, where 0 marks an id without a name.
    mIndexByFrameId.assign(static_cast<size_t>(frames.back().first - mFirstFrameId) + 1, 0);
    for (const auto& [id, name] : frames) {
        mNames.push_back(name);
        mIndexByFrameId[static_cast<size_t>(id - mFirstFrameId)] = static_cast<uint32_t>(mNames.size());
    }
}

const std::string& FrameNameTable::nameOf(int frameId) const {
    static const std::string noFrame = "0";
    // Tested before the range check, so that a negative id gives "0" and not the missing name.
    if (frameId < 0) {
        return noFrame;
    }
    if (frameId < mFirstFrameId || static_cast<size_t>(frameId - mFirstFrameId) >= mIndexByFrameId.size()) {
        return missingFrameName();
    }
    const uint32_t index = mIndexByFrameId[static_cast<size_t>(frameId - mFirstFrameId)];
    return index == 0 ? missingFrameName() : mNames[index - 1];
}

TileNameGrid::TileNameGrid(int columns, int rows, std::shared_ptr<const FrameNameTable> names,
                           std::vector<int16_t> frameIds)
    : mColumns(columns > 0 ? columns : 0), mRows(rows > 0 ? rows : 0), mNames(std::move(names)),
      mFrameIds(std::move(frameIds)) {
    mFrameIds.resize(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows));
}

const std::string& TileNameGrid::getName(int column, int row) const {
    static const FrameNameTable noSheet({});
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows) {
        return missingFrameName();
    }
    return (mNames ? *mNames : noSheet)
        .nameOf(
            mFrameIds[static_cast<size_t>(column) * static_cast<size_t>(mRows) + static_cast<size_t>(row)]);
}

} // namespace kestrelmoor
