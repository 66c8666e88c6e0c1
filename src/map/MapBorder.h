#pragma once

#include "src/map/ColorStrip.h"
#include "src/object/GameObject.h"

#include <array>

namespace kestrelmoor {

// The frame of the playing field: black areas over everything outside the map's rectangle and shaded
// bands that darken the strip just inside each edge, fading out 40 points in. Built once for the current
// map; drawn above the fog. Main thread only.
class MapBorder : public GameObject {
public:
    enum Band { Bottom, Left, Top, Right, BandCount };
    static constexpr size_t kBandVertexCount = 6;
    using BandVertices = std::array<ColorVertex, kBandVertexCount>;

    // Autoreleased; null without a current map.
    static MapBorder* create(Context* parentContext);
    bool initWithContext(Context* parentContext) override;
    void draw() override;

    // The map's size in points, rounded up: the frame runs from (0, -triangle height) to (width, height -
    // triangle height).
    float getMapPixelWidth() const { return mPixelWidth; }
    float getMapPixelHeight() const { return mPixelHeight; }
    const BandVertices& getBand(Band band) const { return mBands[band]; }

private:
    std::array<BandVertices, BandCount> mBands{};
    float mPixelWidth = 0.0f;
    float mPixelHeight = 0.0f;
};

} // namespace kestrelmoor
