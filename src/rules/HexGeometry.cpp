/*
 * Converts between hex places and positions, with odd-parity rows shifted by half a column.
 * computeHexMetrics derives the spacing from a frame's size and has to succeed first;
 * getHexTilePosition and getHexMapPositionAt must then share its result to agree with each other.
 * getHexZOrder needs only the map's size.
 */
#include "src/rules/HexGeometry.h"

#include "src/rules/HexGrid.h"

#include <cmath>

namespace kestrelmoor {

namespace {

// Frames are texture regions; anything larger is no tile frame, and the int conversions below stay defined.
constexpr float kLargestFrameSide = 65536.0f;
// Exact as a float and below the int32_t maximum, so casting the limit itself is defined.
constexpr float kLargestCoordinate = 1.0e9f;

} // namespace

// The limits are tested before the cast, which is undefined for values out of range; NaN needs its
// own test because it fails both comparisons. -0.5 gives 0 and 2e9 gives 1000000000.
int32_t truncateTowardZero(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value > kLargestCoordinate) {
        return static_cast<int32_t>(kLargestCoordinate);
    }
    if (value < -kLargestCoordinate) {
        return -static_cast<int32_t>(kLargestCoordinate);
    }
    return static_cast<int32_t>(value);
}

bool computeHexMetrics(float frameWidth, float frameHeight, HexMetrics* metrics) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(frameWidth > 0.0f && frameWidth <= kLargestFrameSide && frameHeight > 0.0f &&
          frameHeight <= kLargestFrameSide)) {
        return false;
    }
    // Every step is a float of its own, in this order: the detour through the regular hexagon's half
    // width rounds d x s just below half the frame width for many sizes, and the map relies on exactly
    // those values.
    HexMetrics result;
    const float r = 0.5f * frameHeight;
    result.radius = r;
    result.tileHeight = r + r;
    result.rowSpacing = 1.5f * r;
    const float quarter = 0.5f * r;
    const float squares = r * r - quarter * quarter;
    const float d = std::sqrt(squares);
    const float s = (0.5f * frameWidth) / d;
    const float halfWidth = d * s;
    // A half width just under 28 becomes 27, making the column 54 wide instead of 56.
    result.halfColumnWidth = std::floor(halfWidth);
    result.columnWidth = result.halfColumnWidth + result.halfColumnWidth;
    // A frame 64 high has radius 32 and row spacing 48, which leaves 16 for the slanted part where
    // rows interlock.
    result.triangleHeight = result.tileHeight - result.rowSpacing;
    // getHexMapPositionAt divides by these truncated steps and by the half width, so sizes that
    // would make them 0 are refused and the caller's metrics stay untouched.
    if (static_cast<int32_t>(result.columnWidth) < 1 || static_cast<int32_t>(result.rowSpacing) < 1 ||
        result.halfColumnWidth <= 0.0f) {
        return false;
    }
    *metrics = result;
    return true;
}

gannet::GNPoint getHexTilePosition(const HexMetrics& metrics, int32_t column, int32_t row) {
    // With columns 54 wide and rows 48 apart, column 2 of a row with parity 1 lies at x = 108 + 27
    // = 135.
    const int32_t shifted = getHexRowParity(row);
    const float x = static_cast<float>(column) * metrics.columnWidth +
                    static_cast<float>(shifted) * metrics.columnWidth * 0.5f;
    const float y = static_cast<float>(row) * metrics.rowSpacing;
    return gannet::GNPoint(x, y);
}

int32_t getHexZOrder(int32_t width, int32_t height, int32_t column, int32_t row, int32_t layer) {
    // Later rows and columns get lower values: on a 10 by 8 map layer 1 runs from 80 at (0, 0)
    // down to 1 at (9, 7), and each further layer adds 79. The products are formed in 64 bits to
    // avoid int32_t overflow.
    const int64_t band = int64_t{width} * height - 1;
    const int64_t z = band * (int64_t{layer} - 1) + int64_t{width} * (int64_t{height} - row) - column;
    return static_cast<int32_t>(z);
}

gannet::GNPoint getHexMapPositionAt(const HexMetrics& metrics, float x, float y) {
    // Half a tile is added because getHexTilePosition gives a tile's centre; the division below
    // counts from its upper left corner.
    const int32_t ix = truncateTowardZero(x + metrics.halfColumnWidth);
    const int32_t iy = truncateTowardZero(y + 0.5f * metrics.tileHeight);
    const auto columnStep = static_cast<int32_t>(metrics.columnWidth);
    const auto rowStep = static_cast<int32_t>(metrics.rowSpacing);
    if (columnStep < 1 || rowStep < 1) {
        return gannet::GNPoint(-1.0f, -1.0f);
    }
    const int32_t cx = ix / columnStep;
    const int32_t ry = iy / rowStep;
    const auto px = static_cast<float>(ix - cx * columnStep);
    const auto py = static_cast<float>(iy - ry * rowStep);
    const float slope = metrics.triangleHeight / metrics.halfColumnWidth;
    // Height of the slanted edge at px: 0 at the cell's left, triangleHeight in the middle and
    // twice that at the right.
    const float t = px * slope;
    int32_t column = cx;
    int32_t row = ry;
    // In a shifted row the cell covers halves of two neighbouring tiles, with a wedge of the row
    // above between them.
    if (getHexRowParity(ry) != 0) {
        if (px >= metrics.halfColumnWidth) {
            row = py >= 2.0f * metrics.triangleHeight - t ? ry : ry - 1;
        } else if (py >= t) {
            column = cx - 1;
        } else {
            row = ry - 1;
        }
    } else if (py < t - metrics.triangleHeight) {
        // The upper right corner belongs to the shifted row above, same column: with half width 27
        // and triangle height 16, px 53 and py 5 give t about 31.4, and 5 is below 15.4.
        row = ry - 1;
    } else if (py < metrics.triangleHeight - t) {
        // The upper left corner belongs to the previous column of the row above, as at px 0 and py
        // 5, where 5 is below 16.
        column = cx - 1;
        row = ry - 1;
    }
    // Not checked against the map: a point in the corner before tile (0, 0) also gives (-1, -1),
    // so the caller must test the range.
    return gannet::GNPoint(static_cast<float>(column), static_cast<float>(row));
}

} // namespace kestrelmoor
