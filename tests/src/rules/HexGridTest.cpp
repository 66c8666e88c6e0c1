/*
 * Fixes the tile arithmetic of the hex grid: distances, rings, disks, neighbours and directions.
 * Odd rows sit half a column to the right, so the column change of a diagonal step depends on the
 * parity of the row it starts from. Besides fixed tables, the functions are checked against each
 * other: distances decide what a ring must hold, and a walk over neighbours decides what the
 * distances must be. They work on coordinates alone, so tiles off the map and below row 0 are
 * covered as well.
 */
#include "src/rules/HexGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

TEST(HexGridTest, DistancesCountStepsOnTheShiftedRowsBothWays) {
    // The same offset can cost differently by row: one column right and one row up is a single
    // step from (5, 3) in an odd row, but two from (5, 4) in an even one.
    const struct {
        int column1, row1, column2, row2, distance;
    } cases[] = {
        {0, 0, 0, 1, 1}, {0, 0, 1, 1, 2}, {0, 0, 0, 2, 2}, {0, 0, 2, 1, 3}, {5, 3, 6, 4, 1},
        {5, 4, 6, 5, 2}, {5, 4, 4, 5, 1}, {5, 4, 5, 4, 0}, {3, 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getHexDistance(c.column1, c.row1, c.column2, c.row2), c.distance)
            << c.column1 << "," << c.row1 << " to " << c.column2 << "," << c.row2;
        // Going back starts from a row that may have the other parity, so symmetry has to be
        // checked and does not follow by itself.
        EXPECT_EQ(getHexDistance(c.column2, c.row2, c.column1, c.row1), c.distance) << "reversed";
    }
}

TEST(HexGridTest, RingsListTheCentreThenTheCentreRowThenRowPairsOutwards) {
    // The first number is the length of the whole list, itself included: the centre and six
    // neighbours give 1 + 7 x 2 = 15. The inner radius is left out of the ring, so radii 1,1 hold
    // nothing, and an outer radius of 0 does not even list the centre. An empty ring is {1}, not
    // an empty list.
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

TEST(HexGridTest, RingsAndDisksHoldExactlyTheTilesAtTheirDistances) {
    const struct { int outer, inner; } radii[] = {{2, 1}, {3, 0}, {3, -2}, {4, 2}};
    // Centres on and off the map, above and below row 0.
    for (int row : {-5, -4, 4, 5, 6}) {
        for (const auto& r : radii) {
            const std::vector<int> ring = getTileRing(5, row, r.outer, r.inner);
            ASSERT_EQ(ring[0], static_cast<int>(ring.size()));
            std::set<std::pair<int, int>> listed;
            // Skips the length at index 0 and reads the rest as pairs of column and row.
            for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                listed.emplace(ring[i], ring[i + 1]);
            }
            // The set swallows repeats, so a tile listed twice shows up as a set too small for the
            // list's length.
            EXPECT_EQ(listed.size() * 2 + 1, ring.size()) << "a tile is listed twice";
            std::set<std::pair<int, int>> expected;
            // The box reaches at least 10 tiles each way while the largest radius is 4, so a tile
            // wrongly listed or left out nearby is noticed.
            for (int x = -10; x <= 20; ++x) {
                for (int y = row - 10; y <= row + 10; ++y) {
                    const int distance = getHexDistance(5, row, x, y);
                    // The centre needs its own condition: with an inner radius of 0 its distance
                    // is not greater than the inner radius, yet it is listed.
                    if ((distance > r.inner && distance <= r.outer) || (distance == 0 && r.inner <= 0)) {
                        expected.emplace(x, y);
                    }
                }
            }
            EXPECT_EQ(listed, expected) << "row " << row << " radii " << r.outer << "," << r.inner;
        }
    }
    // Distance 2 alone has 12 tiles, which makes 1 + 12 x 2 = 25 numbers.
    EXPECT_EQ(getTileRing(5, 4, 2, 1).size(), 25u);

    const std::set<std::pair<int, int>> disk = getTileDisk(5, 4, 1);
    EXPECT_EQ(disk, (std::set<std::pair<int, int>>{{4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}, {5, 5}, {6, 4}}));
    // A disk includes its centre: 1 + 6 + 12 + 18 = 37 tiles at radius 3. Radius 0 is the
    // exception and gives an empty set, not the centre alone.
    EXPECT_EQ(getTileDisk(5, 4, 3).size(), 37u);
    EXPECT_TRUE(getTileDisk(5, 4, 0).empty());
}

TEST(HexGridTest, NeighbourStepsDependOnTheRowsParity) {
    struct Case {
        int column, row, direction;
        bool exists;
        int neighborColumn, neighborRow;
    };
    // Direction 0 is left and 3 right; 1 and 2 lead to the row above, 4 and 5 to the row below.
    // From column 4, direction 1 leads to column 3 in the even row 2 but stays in 4 in the odd row
    // 3. Direction 7 wraps round to 1, whereas -1 is refused.
    const Case cases[] = {
        {4, 2, 0, true, 3, 2}, {4, 2, 1, true, 3, 3}, {4, 2, 2, true, 4, 3}, {4, 2, 3, true, 5, 2},
        {4, 2, 4, true, 4, 1}, {4, 2, 5, true, 3, 1}, {4, 3, 1, true, 4, 4}, {4, 3, 2, true, 5, 4},
        {4, 3, 4, true, 5, 2}, {4, 3, 5, true, 4, 2}, {4, 2, 7, true, 3, 3}, {4, 2, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        int column = 0;
        int row = 0;
        EXPECT_EQ(getHexNeighborPosition(c.column, c.row, c.direction, &column, &row), c.exists)
            << c.direction;
        // Without a neighbour the two outputs are not looked at, so nothing is promised about
        // them.
        if (c.exists) {
            EXPECT_EQ(column, c.neighborColumn) << c.column << "," << c.row << " towards " << c.direction;
            EXPECT_EQ(row, c.neighborRow) << c.column << "," << c.row << " towards " << c.direction;
        }
    }
    // The opposite lies three directions further round the six.
    const int opposite[] = {3, 4, 5, 0, 1, 2};
    for (int direction = 0; direction < 6; ++direction) {
        EXPECT_EQ(getOppositeHexDirection(direction), opposite[direction]);
    }
    EXPECT_EQ(getOppositeHexDirection(-1), -1);
    // No wrapping here, unlike the neighbour lookup: 6 gives -1 and not the opposite of 0.
    EXPECT_EQ(getOppositeHexDirection(6), -1);
}

// Rows below 0 and columns left of 0 lie off every map, yet the border, scripts and lines of sight reach
// them: row -1 is odd, a step there leads to the tile drawn beside it, and every step counts one.
TEST(HexGridTest, ParityNeighboursAndDistanceHoldOnNegativeAndOffMapTiles) {
    struct Case {
        int column, row;
        int parity;
        // By direction 0 to 5.
        std::pair<int, int> neighbours[6];
    };
    const Case cases[] = {
        {3, 0, 0, {{2, 0}, {2, 1}, {3, 1}, {4, 0}, {3, -1}, {2, -1}}},
        {0, -1, 1, {{-1, -1}, {0, 0}, {1, 0}, {1, -1}, {1, -2}, {0, -2}}},
        {-2, -2, 0, {{-3, -2}, {-3, -1}, {-2, -1}, {-1, -2}, {-2, -3}, {-3, -3}}},
        {-1, -3, 1, {{-2, -3}, {-1, -2}, {0, -2}, {0, -3}, {0, -4}, {-1, -4}}},
        {-4, 5, 1, {{-5, 5}, {-4, 6}, {-3, 6}, {-3, 5}, {-3, 4}, {-4, 4}}},
        {70, 64, 0, {{69, 64}, {69, 65}, {70, 65}, {71, 64}, {70, 63}, {69, 63}}},
    };
    for (const Case& c : cases) {
        // In C++ -1 % 2 is -1, so a plain remainder would not give the 1 expected for negative odd
        // rows.
        EXPECT_EQ(getHexRowParity(c.row), c.parity) << c.row;
        for (int direction = 0; direction < 6; ++direction) {
            std::pair<int, int> next;
            // Stops the test on failure, as the checks below would otherwise use a position that
            // was never filled in.
            ASSERT_TRUE(getHexNeighborPosition(c.column, c.row, direction, &next.first, &next.second));
            EXPECT_EQ(next, c.neighbours[direction]) << c.column << "," << c.row << " towards " << direction;
            EXPECT_EQ(getHexDirectionTo(c.column, c.row, next.first, next.second), direction);
            // The way back is worked out from the neighbour's own row, which for a diagonal step
            // has the other parity.
            EXPECT_EQ(getHexDirectionTo(next.first, next.second, c.column, c.row), getOppositeHexDirection(direction));
            EXPECT_EQ(getHexDistance(c.column, c.row, next.first, next.second), 1);
        }
        EXPECT_EQ(getHexDirectionTo(c.column, c.row, c.column, c.row), -1);
        // A tile two columns away lies straight to the right but is no neighbour, so it has no
        // direction.
        EXPECT_EQ(getHexDirectionTo(c.column, c.row, c.column + 2, c.row), -1);
    }

    // From (2, 1) to (0, -2) three steps down and to the left pass (2, 0) and (1, -1) and reach
    // (1, -2), and one more to the left makes 4. Over long ways the rows bring columns along: 99
    // rows down from (100, 99) cover 49 columns, and the 51 left over give 150.
    const struct {
        int column1, row1, column2, row2, distance;
    } distances[] = {
        {0, 0, -1, -1, 1}, {0, 0, 0, -2, 2}, {0, -1, 0, -3, 2}, {2, 1, 0, -2, 4},
        {-3, -5, 2, 4, 9}, {-3, -5, -3, -5, 0}, {-7, 0, 7, 0, 14}, {100, 99, 0, 0, 150},
    };
    for (const auto& d : distances) {
        EXPECT_EQ(getHexDistance(d.column1, d.row1, d.column2, d.row2), d.distance)
            << d.column1 << "," << d.row1 << " to " << d.column2 << "," << d.row2;
        EXPECT_EQ(getHexDistance(d.column2, d.row2, d.column1, d.row1), d.distance) << "reversed";
    }

    // Around centres on both sides of row 0, the distance is the number of steps a walk over the
    // neighbours takes, and the rings hold the tiles it reaches at their distances.
    for (const std::pair<int, int> centre : {std::make_pair(0, 0), std::make_pair(-1, -1), std::make_pair(2, -4)}) {
        // Maps each tile to the step count at which the walk first reached it, starting with the
        // centre at 0.
        std::map<std::pair<int, int>, int> steps{{centre, 0}};
        std::vector<std::pair<int, int>> frontier{centre};
        for (int walked = 1; walked <= 4; ++walked) {
            std::vector<std::pair<int, int>> next;
            for (const auto& [column, row] : frontier) {
                for (int direction = 0; direction < 6; ++direction) {
                    std::pair<int, int> reached;
                    getHexNeighborPosition(column, row, direction, &reached.first, &reached.second);
                    // The insertion succeeds only for a tile not seen before. As the walk goes
                    // outwards one step at a time, that first count is also the smallest.
                    if (steps.emplace(reached, walked).second) {
                        next.push_back(reached);
                    }
                }
            }
            // Only the tiles found in this round are walked on from; the older ones have had their
            // neighbours visited.
            frontier = next;
        }
        // The outer radius equals the 4 rounds walked, and the inner radius of 1 leaves out the
        // centre and its neighbours. The walked tiles are therefore filtered to counts above 1
        // below.
        const std::vector<int> ring = getTileRing(centre.first, centre.second, 4, 1);
        std::set<std::pair<int, int>> listed;
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            listed.emplace(ring[i], ring[i + 1]);
        }
        std::set<std::pair<int, int>> walkedTo;
        for (const auto& [tile, count] : steps) {
            EXPECT_EQ(getHexDistance(centre.first, centre.second, tile.first, tile.second), count)
                << tile.first << "," << tile.second << " from " << centre.first << "," << centre.second;
            if (count > 1) {
                walkedTo.insert(tile);
            }
        }
        EXPECT_EQ(listed, walkedTo) << centre.first << "," << centre.second;
    }
}

// The named orders are orders of the one neighbour table.
TEST(HexGridTest, FillAndUpperRowOrdersListEachNeighbourOnce) {
    for (int parity = 0; parity < 2; ++parity) {
        std::vector<std::pair<int, int>> filled;
        std::vector<std::pair<int, int>> upperFirst;
        for (int i = 0; i < 6; ++i) {
            // The fill order is kept per parity because sorting by column depends on it: three
            // neighbours share the column to the left of a tile in an even row, but only one in an
            // odd row.
            const HexStep& step = kHexNeighbourSteps[parity][kHexFillOrder[parity][i]];
            filled.emplace_back(step.column, step.row);
            // One order serves both parities here, since going row by row from left to right takes
            // the directions in the same sequence.
            const HexStep& upper = kHexNeighbourSteps[parity][kHexUpperRowFirst[i]];
            // The row is negated so that the upper row, which has the larger number, sorts first.
            upperFirst.emplace_back(-upper.row, upper.column);
        }
        EXPECT_TRUE(std::is_sorted(filled.begin(), filled.end())) << "by column, then row";
        EXPECT_TRUE(std::is_sorted(upperFirst.begin(), upperFirst.end())) << "upper row first, then left to right";
        // Sorted lists may still repeat a step, so six distinct entries are needed to show that no
        // neighbour is missing.
        const std::set<std::pair<int, int>> distinctFilled(filled.begin(), filled.end());
        const std::set<std::pair<int, int>> distinctUpperFirst(upperFirst.begin(), upperFirst.end());
        EXPECT_EQ(distinctFilled.size(), 6u);
        EXPECT_EQ(distinctUpperFirst.size(), 6u);
    }
}


} // namespace
