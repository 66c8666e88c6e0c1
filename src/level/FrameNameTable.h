#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrelmoor {

// The frame names of one sprite sheet by the short frame ids a grid layer stores. Main thread only.
class FrameNameTable {
public:
    // frames: (id, name) pairs by ascending id; only ids 0 to 32767 can be asked for.
    explicit FrameNameTable(const std::vector<std::pair<int, std::string>>& frames);

    // "0" for a negative id (no frame), "" for an id the sheet lacks.
    const std::string& nameOf(int frameId) const;

private:
    std::vector<std::string> mNames;
    // Index into mNames + 1 for the ids from mFirstFrameId on; 0 for an id the sheet lacks.
    std::vector<uint32_t> mIndexByFrameId;
    int mFirstFrameId = 0;
};

} // namespace kestrelmoor
