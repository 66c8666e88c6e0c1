/*
 * Maps frame ids to names through an index array spanning the first to the last id, so a lookup
 * needs no search.
 */
#include "src/level/FrameNameTable.h"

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
    // Ids 5, 6 and 9 give five slots holding 1, 2, 0, 0, 3: id 9 finds the third name, id 7 finds
    // none. The size relies on the ascending order.
    mIndexByFrameId.assign(static_cast<size_t>(frames.back().first - mFirstFrameId) + 1, 0);
    for (const auto& [id, name] : frames) {
        mNames.push_back(name);
        mIndexByFrameId[static_cast<size_t>(id - mFirstFrameId)] = static_cast<uint32_t>(mNames.size());
    }
}

const std::string& FrameNameTable::nameOf(int frameId) const {
    static const std::string noFrame = "0";
    if (frameId < 0) {
        return noFrame;
    }
    if (frameId < mFirstFrameId || static_cast<size_t>(frameId - mFirstFrameId) >= mIndexByFrameId.size()) {
        return missingFrameName();
    }
    const uint32_t index = mIndexByFrameId[static_cast<size_t>(frameId - mFirstFrameId)];
    return index == 0 ? missingFrameName() : mNames[index - 1];
}

} // namespace kestrelmoor
