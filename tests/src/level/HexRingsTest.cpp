/*
 * Checks hex distances, rings and disks on a map whose rows are shifted against each other, first
 * against written tables and then against one another. The distance table comes first because the
 * ring test uses getHexDistance to work out which tiles a ring must hold. A ring is a flat list of
 * its own length followed by column and row pairs, while a disk is a set of such pairs.
 */
#include "src/level/HexRings.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// From an even row the neighbours in the next row are the same column and the one before; from an
// odd row, the same column and the one after. So 5,4 to 6,5 takes two steps but 5,3 to 6,4 only
// one.
TEST(HexRingsTest, DistancesCountStepsOnTheShiftedRowsBothWays) {
    const struct {
        int column1, row1, column2, row2, distance;
    } cases[] = {
        {0, 0, 0, 1, 1}, {0, 0, 1, 1, 2}, {0, 0, 0, 2, 2}, {0, 0, 2, 1, 3}, {5, 3, 6, 4, 1},
        {5, 4, 6, 5, 2}, {5, 4, 4, 5, 1}, {5, 4, 5, 4, 0}, {3, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getHexDistance(c.column1, c.row1, c.column2, c.row2), c.distance)
            << c.column1 << "," << c.row1 << " to " << c.column2 << "," << c.row2;
        EXPECT_EQ(getHexDistance(c.column2, c.row2, c.column1, c.row1), c.distance) << "reversed";
    }
}

// Seven tiles give a first entry of 1 + 7 * 2 = 15. An empty ring is {1}, which also covers equal
// and negative radii.
TEST(HexRingsTest, RingsListTheCentreThenTheCentreRowThenRowPairsOutwards) {
    const struct {
        int column, row, outer, inner;
        std::vector<int> expected;
    } cases[] = {
        {5, 4, 1, 0, {15, 5, 4, 4, 4, 6, 4, 4, 5, 4, 3, 5, 5, 5, 3}},
        {5, 3, 1, 0, {15, 5, 3, 4, 3, 6, 3, 5, 4, 5, 2, 6, 4, 6, 2}},
        {5, 4, 0, 0, {1}},
        {5, 4, 1, 1, {1}},
        {5, 4, -1, -3, {1}},
        {5, 4, -3, -1, {1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getTileRing(c.column, c.row, c.outer, c.inner), c.expected)
            << c.column << "," << c.row << " radii " << c.outer << "," << c.inner;
    }
}

TEST(HexRingsTest, RingsAndDisksHoldExactlyTheTilesAtTheirDistances) {
    const struct { int outer, inner; } radii[] = {{2, 1}, {3, 0}, {3, -2}, {4, 2}};
    // Centres far enough from row 0 that every listed row is on the map, where both rules agree.
    for (int row : {4, 5, 6}) {
        for (const auto& r : radii) {
            const std::vector<int> ring = getTileRing(5, row, r.outer, r.inner);
            ASSERT_EQ(ring[0], static_cast<int>(ring.size()));
            std::set<std::pair<int, int>> listed;
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                listed.emplace(ring[i], ring[i + 1]);
            }
            // The set drops repeated tiles, so a smaller size reveals one.
            EXPECT_EQ(listed.size() * 2 + 1, ring.size()) << "a tile is listed twice";
            std::set<std::pair<int, int>> expected;
            for (int x = -10; x <= 20; ++x) {
                for (int y = row - 10; y <= row + 10; ++y) {
                    const int distance = getHexDistance(5, row, x, y);
                    // The inner radius itself is left out. With inner 0 the first condition would
                    // drop the centre, so the second adds it.
                    if ((distance > r.inner && distance <= r.outer) || (distance == 0 && r.inner <= 0)) {
                        expected.emplace(x, y);
                    }
                }
            }
            EXPECT_EQ(listed, expected) << "row " << row << " radii " << r.outer << "," << r.inner;
        }
    }
    // Distance 2 holds 12 tiles: 1 + 12 * 2 = 25.
    EXPECT_EQ(getTileRing(5, 4, 2, 1).size(), 25u);

    const std::set<std::pair<int, int>> disk = getTileDisk(5, 4, 1);
    EXPECT_EQ(disk, (std::set<std::pair<int, int>>{{4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}, {6, 4}}));
    // 1 + 6 + 12 + 18 tiles.
    EXPECT_EQ(getTileDisk(5, 4, 3).size(), 37u);
    EXPECT_TRUE(getTileDisk(5, 4, 0).empty());
}

} // namespace
