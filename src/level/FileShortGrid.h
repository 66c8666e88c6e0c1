#pragma once

// A grid of big-endian shorts read in place from the bytes of a level file, which every grid of the file
// shares: a level keeps its grids without copying them. Cells past the end of a cut file read as 0. Main
// thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace kestrelmoor {

class FileShortGrid {
public:
    FileShortGrid() = default;
    // count cells from first, of which only the first present lie in the file.
    FileShortGrid(std::shared_ptr<const unsigned char[]> file, const unsigned char* first, size_t present,
                  size_t count)
        : mFile(std::move(file)), mFirst(first), mPresent(present < count ? present : count), mCount(count) {}

    bool empty() const { return mCount == 0; }
    size_t size() const { return mCount; }
    // The 16 bits of the cell; callers read them signed or unsigned.
    uint16_t operator[](size_t cell) const {
        if (cell >= mPresent) {
            return 0;
        }
        const unsigned char* at = mFirst + 2 * cell;
        return static_cast<uint16_t>((at[0] << 8) | at[1]);
    }

private:
    std::shared_ptr<const unsigned char[]> mFile;
    const unsigned char* mFirst = nullptr;
    size_t mPresent = 0;
    size_t mCount = 0;
};

} // namespace kestrelmoor
