/*
 * Fixes the geometry that links a frame size, tile centres and points on the map. Metrics are
 * computed from the frame first, and both the way from a tile to its centre and the way from a
 * point back to its tile depend on them. The two directions are checked with hand-worked points
 * and then against each other over a block of tiles. The drawing order is tested apart from the
 * metrics, as it needs only the map's size, the tile and a layer.
 */
#include "src/rules/HexGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using kestrelmoor::HexMetrics;

namespace {

HexMetrics metricsOf(float width, float height) {
    HexMetrics metrics;
    // A size that is refused fails the calling test here, with the size in the message, before its
    // metrics are relied on.
    EXPECT_TRUE(kestrelmoor::computeHexMetrics(width, height, &metrics)) << width << " x " << height;
    return metrics;
}

TEST(HexGeometryTest, MetricsFollowTheFrameSizeThroughTheHexagonsHalfWidth) {
    struct Case {
        float width, height;
        float radius, tileHeight, rowSpacing, halfColumnWidth, columnWidth, triangleHeight;
    };
    // The height alone gives the radius (a half), the row spacing (three quarters) and the
    // triangle height (a quarter): 64 gives 32, 48 and 16. The column is twice the half width
    // after rounding down, so a 64 wide frame has columns of 62, not 64.
    const Case cases[] = {
        // floor(d x s) lands one below half the width.
        {64, 64, 32, 64, 48, 31, 62, 16},
        {148, 160, 80, 160, 120, 74, 148, 40},
    };
    for (const Case& c : cases) {
        const HexMetrics m = metricsOf(c.width, c.height);
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(m.radius, c.radius) << where;
        EXPECT_EQ(m.tileHeight, c.tileHeight) << where;
        EXPECT_EQ(m.rowSpacing, c.rowSpacing) << where;
        EXPECT_EQ(m.halfColumnWidth, c.halfColumnWidth) << where;
        EXPECT_EQ(m.columnWidth, c.columnWidth) << where;
        EXPECT_EQ(m.triangleHeight, c.triangleHeight) << where;
    }
}

TEST(HexGeometryTest, FramesTooSmallToMapPointsGiveNoMetrics) {
    // Covers zero, negative, tiny, undefined and infinite sizes, with the bad value in either
    // place.
    const float sizes[][2] = {{0, 0},
                              {64, 0},
                              {0, 64},
                              {1, 1},
                              {64, 1},
                              {1, 64},
                              {-64, 64},
                              {std::numeric_limits<float>::quiet_NaN(), 64},
                              {64, std::numeric_limits<float>::infinity()}};
    for (const auto& size : sizes) {
        HexMetrics metrics;
        // A marker set beforehand, to show that a refused size leaves the caller's metrics alone.
        metrics.radius = 7;
        EXPECT_FALSE(kestrelmoor::computeHexMetrics(size[0], size[1], &metrics))
            << size[0] << " x " << size[1];
        EXPECT_EQ(metrics.radius, 7) << "untouched";
    }
}

TEST(HexGeometryTest, TileCentresShiftOddRowsByHalfAColumn) {
    const HexMetrics m = metricsOf(64, 64);
    struct Case {
        int column, row;
        float x, y;
    };
    // Columns are 62 apart and rows 48. Tile (3, 2) is at 3 x 62 = 186 and 2 x 48 = 96, while (3,
    // 1) adds the odd row's 31 for 217. Row -1 counts as odd too, so (0, -1) lies at 31 and not at
    // 0.
    const Case cases[] = {{0, 0, 0, 0}, {3, 2, 186, 96}, {3, 1, 217, 48}, {0, -1, 31, -48}, {-1, 0, -62, 0}};
    for (const Case& c : cases) {
        const gannet::GNPoint p = kestrelmoor::getHexTilePosition(m, c.column, c.row);
        EXPECT_EQ(p.x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(p.y, c.y) << c.column << "," << c.row;
    }
}

TEST(HexGeometryTest, PointsMapToTheTileTheyFallIn) {
    const HexMetrics m = metricsOf(64, 64);
    struct Case {
        float x, y;
        float column, row;
    };
    // Tile (3, 1) is centred at (217, 48) and its upper point is 32 above. At 30 to the left, its
    // slanted edge is about 16.5 above the centre, so 15 is still inside and 17 already belongs to
    // (3, 2).
    const Case cases[] = {
        {186, 96, 3, 2},
        // Left of tile (0, 0)'s edge, yet truncation toward zero keeps it there.
        {-40, 0, 0, 0},
        {0, -40, 0, -1},
        // The caps of an odd row: just inside the north-east and north-west points of (3, 1).
        {217, 48 + 31, 3, 1},
        {217 - 30, 48 + 15, 3, 1},
        {217 - 30, 48 + 17, 3, 2},
        // Between the caps of two rows.
        {186 - 30, 96 - 20, 2, 1},
        {186 + 30, 96 - 20, 3, 1},
        {186 + 30, 96 + 10, 3, 2},
        {186 + 30, 96 + 20, 3, 3},
    };
    for (const Case& c : cases) {
        const gannet::GNPoint p = kestrelmoor::getHexMapPositionAt(m, c.x, c.y);
        EXPECT_EQ(p.x, c.column) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.row) << c.x << "," << c.y;
    }
    // Every tile centre of a map maps back to its tile.
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column) {
            const gannet::GNPoint centre = kestrelmoor::getHexTilePosition(m, column, row);
            const gannet::GNPoint back = kestrelmoor::getHexMapPositionAt(m, centre.x, centre.y);
            // Exact comparison is right here, because the result is a whole tile number held in a
            // float.
            EXPECT_EQ(back.x, static_cast<float>(column)) << column << "," << row;
            EXPECT_EQ(back.y, static_cast<float>(row)) << column << "," << row;
        }
    }
}

TEST(HexGeometryTest, FarOffAndUndefinedPointsStayFarOff) {
    const HexMetrics m = metricsOf(64, 64);
    const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const float x : values) {
        const gannet::GNPoint p = kestrelmoor::getHexMapPositionAt(m, x, x);
        // Only finiteness is asked for, not a certain tile. Converting a float that does not fit
        // an int is undefined in C++, so such values must be caught before any conversion.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << x;
    }
    // Rounding down would give -3 here; cutting toward zero gives -2.
    EXPECT_EQ(kestrelmoor::truncateTowardZero(-2.7f), -2);
    EXPECT_EQ(kestrelmoor::truncateTowardZero(2.7f), 2);
}

TEST(HexGeometryTest, ZOrderBandsByLayerThenRowThenColumn) {
    // 14 x 79 + 1 = 1107: a layer spans 79 values although the map has 80 tiles. This is why the
    // bands below meet in one shared value.
    EXPECT_EQ(kestrelmoor::getHexZOrder(10, 8, 0, 0, 14), 1107);
    EXPECT_EQ(kestrelmoor::getHexZOrder(10, 8, 0, 0, 14), 14 * 10 * 8 - 13);
    // A lower row, and in one row a column further left, draw on top.
    EXPECT_GT(kestrelmoor::getHexZOrder(10, 8, 5, 2, 8), kestrelmoor::getHexZOrder(10, 8, 5, 3, 8));
    EXPECT_GT(kestrelmoor::getHexZOrder(10, 8, 4, 3, 8), kestrelmoor::getHexZOrder(10, 8, 5, 3, 8));
    // The bands touch: the farthest tile of a layer and the nearest of the layer below share one value.
    EXPECT_EQ(kestrelmoor::getHexZOrder(10, 8, 9, 7, 9), kestrelmoor::getHexZOrder(10, 8, 0, 0, 8));
    // The overlap ends at that one value: the next tile of the lower layer is already behind.
    EXPECT_GT(kestrelmoor::getHexZOrder(10, 8, 9, 7, 9), kestrelmoor::getHexZOrder(10, 8, 1, 0, 8));
}

} // namespace
