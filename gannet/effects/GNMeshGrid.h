#pragma once

// What the two grid kinds share: the current and original mesh of Entry (a vertex or a tile's quad), the
// texture coordinates and indices, and reading and writing entries by grid position.

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNTypes.h"
#include "gannet/effects/GNGridBase.h"

#include <vector>

namespace gannet {

template <typename Entry> class GNMeshGrid : public GNGridBase {
public:
    void blit() override { drawMesh(mVertices.data(), mTexCoordinates.data(), mIndices); }

    void reuse() override {
        if (mReuseGrid > 0) {
            mOriginalVertices = mVertices;
            --mReuseGrid;
        }
    }

    // The arrays in storage order. Effects rewrite the current entries in place every frame.
    std::vector<Entry>& getVertices() { return mVertices; }
    const std::vector<Entry>& getOriginalVertices() const { return mOriginalVertices; }
    const std::vector<gnTex2F>& getTexCoordinates() const { return mTexCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return mIndices; }

protected:
    // The storage index (x * up + y) of a whole position within across x up entries; -1, reported, for any
    // other position.
    long indexIn(const GNPoint& position, uint32_t across, uint32_t up, const char* outsideMessage) const {
        if (!isWholePosition(position)) {
            return -1;
        }
        const uint32_t x = static_cast<uint32_t>(position.x);
        const uint32_t y = static_cast<uint32_t>(position.y);
        if (!gnCheck(x < across && y < up && !mVertices.empty(), outsideMessage)) {
            return -1;
        }
        return static_cast<long>(x) * static_cast<long>(up) + static_cast<long>(y);
    }

    // Zeros for the index -1.
    static Entry entryAt(const std::vector<Entry>& entries, long index) {
        return index < 0 ? Entry{} : entries[static_cast<size_t>(index)];
    }

    // Nothing for the index -1.
    void setEntryAt(long index, const Entry& entry) {
        if (index >= 0) {
            mVertices[static_cast<size_t>(index)] = entry;
        }
    }

    std::vector<gnTex2F> mTexCoordinates;
    std::vector<Entry> mVertices;
    std::vector<Entry> mOriginalVertices;
    std::vector<uint16_t> mIndices;
};

} // namespace gannet
