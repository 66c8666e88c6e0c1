/*
 * Checks the path search and the movement fill in three ways: on small grids worked out by hand,
 * on random grids against a slow reference search, and on a map state with the tile rules of real
 * units. The grid answers whether a step is open, what it costs, which penalty it carries and
 * where a unit may stop, and both searches ask the same grid. Results are compared step by step
 * and not just by cost, so ties must break the same way in both. The tested searcher is reused
 * from one search to the next, while the reference is built anew each time because it never clears
 * its nodes.
 */
#include "src/rules/PathSearch.h"

#include "src/map/UnitPathSearch.h"
#include "src/players/AiData.h"
#include "src/rules/HexGrid.h"
#include "support/MapStateFixture.h"
#include "support/PathGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using kestrelmoor::kPathFound;
using kestrelmoor::kPathNotFound;
using kestrelmoor::PathSearch;
using kestrelmoor::PathSearchResult;
using kestrelmoor::PathThreat;
using kmtest::PathGrid;
using kmtest::TestUnit;

namespace {

// The search as first written down: fresh nodes for every search, the next node found by scanning the box
// of nodes opened so far column by column, the neighbours and threat rings from the ring lists.
class LiteralSearch {
public:
    // mNodes is sized by cells(), which reads mWidth and mHeight. Members are initialised in the
    // order of their declaration, so those two must stay declared before mNodes.
    LiteralSearch(int32_t width, int32_t height) : mWidth(width), mHeight(height), mNodes(cells()) {}

    // Expands the open node with the smallest g + h until the goal is chosen. Threats and
    // penalties steer the choice through g but are summed separately, so the reported cost and the
    // budget leave them out. Use an object for one search only, and start inside the grid, as
    // node() does not check its index.
    PathSearchResult findPath(PathGrid& grid, int32_t fromColumn, int32_t fromRow, int32_t toColumn, int32_t toRow,
                              bool allowOverBudget, int32_t budget, const std::vector<PathThreat>& threats) {
        PathSearchResult found;
        // Answered before the grid is asked anything, so a closed start tile or a small budget
        // does not matter.
        if (fromColumn == toColumn && fromRow == toRow) {
            found.result = kPathFound;
            return found;
        }
        for (const PathThreat& threat : threats) {
            for (int32_t u = 1; u <= threat.reach; ++u) {
                const std::vector<int> ring = kestrelmoor::getTileRing(threat.column, threat.row, u, u - 1);
                // The pairs begin at index 1, as the first element is not a coordinate. A threat
                // may stand near or beyond the edge, so its ring tiles need the check against the
                // grid.
                for (size_t i = 1; i + 1 < ring.size(); i += 2) {
                    if (inside(ring[i], ring[i + 1])) {
                        // Nearer rings weigh more: with a reach of 5, u = 1 writes 100 and u = 5
                        // writes 20. The value is assigned and not added, so where two threats
                        // overlap the later one in the list wins, even with the smaller value. The
                        // order of the threats is therefore part of the result.
                        node(ring[i], ring[i + 1]).threat = 20 * (threat.reach - u + 1);
                    }
                }
            }
        }
        Node& start = node(fromColumn, fromRow);
        // Closed from the beginning, so the start is never given a parent. The walk back along the
        // parents relies on that to know where to end.
        start.state = kClosed;
        start.h = kestrelmoor::getHexDistance(fromColumn, fromRow, toColumn, toRow);
        int32_t column = fromColumn;
        int32_t row = fromRow;
        int32_t cost = 0;
        for (;;) {
            const std::vector<int> around = kestrelmoor::getTileRing(column, row, 1, 0);
            for (size_t i = 1; i + 1 < around.size(); i += 2) {
                const int32_t nc = around[i];
                const int32_t nr = around[i + 1];
                // The bounds come first, since node() would otherwise index outside the vector.
                // Closed nodes are settled and are not opened again.
                if (!inside(nc, nr) || !grid.canStep(column, row, nc, nr) || node(nc, nr).state == kClosed) {
                    continue;
                }
                Node& next = node(nc, nr);
                const Node& current = node(column, row);
                int32_t p = next.threat + grid.getPenalty(nc, nr);
                const int32_t s = grid.getStepCost(nc, nr);
                // A tile of cost -1 weighs -1 + 100 = 99 in g, so the search avoids it. The 100
                // goes into the penalty sum, which is taken off at the end, and the tile then
                // counts -1 in the reported cost.
                if (s < 0) {
                    p += 100;
                }
                const int32_t g = current.g + s + p;
                // An equal g keeps the parent found first. Accepting equals here would change
                // which of several equally cheap paths is returned.
                if (next.state == kOpen && g >= next.g) {
                    continue;
                }
                // The whole node is written anew, so its threat must be handed on. Otherwise a
                // tile reached again by a cheaper way would lose its mark.
                next = Node{kOpen, g, kestrelmoor::getHexDistance(nc, nr, toColumn, toRow), column, row,
                            current.penaltySum + p, next.threat};
                widenBox(nc, nr);
            }
            // Nothing is open any more, so the goal cannot be reached and the result goes back
            // without steps.
            if (!chooseNext(&column, &row, true)) {
                return found;
            }
            if (column == toColumn && row == toRow) {
                // g holds step costs plus penalties and threats. Taking off the penalty sum leaves
                // the bare cost of the steps.
                cost = node(column, row).g - node(column, row).penaltySum;
                node(column, row).state = kClosed;
                break;
            }
            node(column, row).state = kClosed;
        }
        // The budget is looked at only once the path is known. It does not steer the search
        // towards a cheaper path: the path that was found either fits or is refused.
        if (cost > budget && !allowOverBudget) {
            return found;
        }
        found.result = kPathFound;
        found.cost = cost;
        std::vector<std::pair<int32_t, int32_t>> back;
        // Goes from the goal to the node without a parent, which is the start. The start itself is
        // not stored, so the steps begin with the first tile entered.
        for (int32_t c = toColumn, r = toRow; node(c, r).parentColumn != -1 || node(c, r).parentRow != -1;) {
            back.emplace_back(c, r);
            const Node& n = node(c, r);
            c = n.parentColumn;
            r = n.parentRow;
        }
        for (auto step = back.rbegin(); step != back.rend(); ++step) {
            const Node& n = node(step->first, step->second);
            found.steps.push_back(step->first);
            found.steps.push_back(step->second);
            found.directions.push_back(directionOf(n.parentColumn, n.parentRow, step->first, step->second));
        }
        return found;
    }

    // Lists the stops whose step cost fits the budget, in the order they first qualified and
    // without the start. It does not halt at the budget but fills the whole connected area, since
    // a tile of negative cost further out can bring a later tile back within it.
    std::vector<std::pair<int32_t, int32_t>> flood(PathGrid& grid, int32_t startColumn, int32_t startRow,
                                                   int32_t budget) {
        std::vector<std::pair<int32_t, int32_t>> reached;
        node(startColumn, startRow).state = kClosed;
        int32_t column = startColumn;
        int32_t row = startRow;
        do {
            for (const auto& [nc, nr] : kestrelmoor::getTileDisk(column, row, 1)) {
                // The current tile is always closed, so it cannot become its own neighbour.
                if (!inside(nc, nr) || !grid.canStep(column, row, nc, nr) || node(nc, nr).state == kClosed) {
                    continue;
                }
                const Node& current = node(column, row);
                Node& next = node(nc, nr);
                // Unlike in findPath, a negative cost gets no surcharge here, so g can sink along
                // the way and even drop below 0.
                const int32_t p = grid.getPenalty(nc, nr);
                const int32_t g = current.g + p + grid.getStepCost(nc, nr);
                if (next.state == kOpen && g >= next.g) {
                    continue;
                }
                next = Node{kOpen, g, 0, column, row, current.penaltySum + p, 0};
                widenBox(nc, nr);
                const std::pair<int32_t, int32_t> tile(nc, nr);
                // next already holds the new penalty sum, so the difference is the step cost
                // alone. A tile can be opened again with a smaller g, and the lookup keeps it from
                // being listed twice. One first reached too dearly may still be added then, at its
                // later place in the order.
                if (g - next.penaltySum <= budget && grid.isStop(nc, nr) &&
                    std::find(reached.begin(), reached.end(), tile) == reached.end()) {
                    reached.push_back(tile);
                }
            }
            if (!chooseNext(&column, &row, false)) {
                break;
            }
            node(column, row).state = kClosed;
        } while (true);
        return reached;
    }

private:
    static constexpr int kOpen = 2;
    static constexpr int kClosed = 1;
    // State 0 is a node not touched yet. A parent of -1, -1 marks the start once the search is
    // over. penaltySum is the part of g that does not count as cost, and threat is filled in
    // before the search begins.
    struct Node {
        int state = 0;
        int32_t g = 0;
        int32_t h = 0;
        int32_t parentColumn = -1;
        int32_t parentRow = -1;
        int32_t penaltySum = 0;
        int32_t threat = 0;
    };

    size_t cells() const { return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight); }
    bool inside(int32_t c, int32_t r) const { return c >= 0 && r >= 0 && c < mWidth && r < mHeight; }
    Node& node(int32_t c, int32_t r) { return mNodes[static_cast<size_t>(c) * static_cast<size_t>(mHeight) + static_cast<size_t>(r)]; }
    // The box only grows, and it covers the nodes opened so far. It starts out inverted, low above
    // high, so a scan before anything was opened visits nothing.
    void widenBox(int32_t c, int32_t r) {
        mLowColumn = std::min(mLowColumn, c);
        mHighColumn = std::max(mHighColumn, c);
        mLowRow = std::min(mLowRow, r);
        mHighRow = std::max(mHighRow, r);
    }
    // Scans column by column and replaces the best only for a strictly smaller f, so ties go to
    // the smaller column and then to the smaller row. The tested search has to reproduce this
    // order. The chosen node is left open for the caller to close, and with nothing open the
    // outputs keep their old values.
    bool chooseNext(int32_t* column, int32_t* row, bool withH) {
        // "None yet" is a flag of its own: fills over tiles of negative cost reach f = -1.
        bool any = false;
        int32_t best = 0;
        for (int32_t c = mLowColumn; c <= mHighColumn; ++c) {
            for (int32_t r = mLowRow; r <= mHighRow; ++r) {
                const Node& n = node(c, r);
                const int32_t f = n.g + (withH ? n.h : 0);
                if (n.state == kOpen && (!any || f < best)) {
                    any = true;
                    best = f;
                    *column = c;
                    *row = r;
                }
            }
        }
        return any;
    }
    // Finds the direction by trying the six neighbours. Steps of a path are always neighbours, so
    // -1 would show up as a mismatch in the comparison.
    static int32_t directionOf(int32_t fc, int32_t fr, int32_t c, int32_t r) {
        for (int32_t d = 0; d < 6; ++d) {
            int32_t nc = 0;
            int32_t nr = 0;
            kestrelmoor::getHexNeighborPosition(fc, fr, d, &nc, &nr);
            if (nc == c && nr == r) {
                return d;
            }
        }
        return -1;
    }

    int32_t mWidth;
    int32_t mHeight;
    std::vector<Node> mNodes;
    int32_t mLowColumn = 1 << 30;
    int32_t mHighColumn = -1;
    int32_t mLowRow = 1 << 30;
    int32_t mHighRow = -1;
};

// The searcher is static and so shared by the tests that call this helper, on grids of different
// sizes. Anything left over from an earlier search would spoil a later one. By default going over
// budget is allowed, which makes the budget of 0 harmless.
PathSearchResult search(PathGrid& grid, int32_t fc, int32_t fr, int32_t tc, int32_t tr, bool overBudget = true,
                        int32_t budget = 0, const std::vector<PathThreat>& threats = {}) {
    static PathSearch searcher;
    return searcher.findPath(grid.width, grid.height, grid, fc, fr, tc, tr, overBudget, budget, threats);
}

std::vector<int32_t> steps(std::initializer_list<std::pair<int32_t, int32_t>> tiles) {
    std::vector<int32_t> flat;
    for (const auto& [c, r] : tiles) {
        flat.push_back(c);
        flat.push_back(r);
    }
    return flat;
}

TEST(PathSearchTest, TheStartAsGoalIsFoundWithoutStepsOrCost) {
    PathGrid grid(5, 5);
    // The whole grid is closed, the start included, which shows that no tile is examined when
    // start and goal are the same.
    grid.closed.assign(grid.closed.size(), true);
    const PathSearchResult found = search(grid, 2, 2, 2, 2);
    EXPECT_EQ(found.result, kPathFound);
    EXPECT_TRUE(found.steps.empty());
    EXPECT_EQ(found.cost, 0);
}

TEST(PathSearchTest, EqualCostsExpandTheSmallerColumnThenTheSmallerRowFirst) {
    // Round a closed tile from (0, 1) to (2, 1) both ways take three steps: the row below comes first.
    PathGrid grid(4, 3);
    grid.closed[grid.at(1, 1)] = true;
    // (1, 0) and (1, 2) both have f = 1 + 2 = 3, and the smaller row goes first. Both are expanded
    // before column 2, where (2, 0) and (2, 2) tie again. Row 0 wins once more and opens the goal,
    // and (2, 2) can only offer an equal cost later, so the lower path stays.
    PathSearchResult found = search(grid, 0, 1, 2, 1);
    EXPECT_EQ(found.steps, steps({{1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(found.directions, (std::vector<int32_t>{4, 3, 2}));
    // Between (1, 0) and (1, 2), both one step from the start and from the goal at (1, 1)'s sides, the
    // smaller row is opened first; the smaller column wins over both.
    grid.closed[grid.at(1, 1)] = false;
    found = search(grid, 0, 1, 2, 1);
    EXPECT_EQ(found.steps, steps({{1, 1}, {2, 1}}));
}

TEST(PathSearchTest, ATileOfNegativeCostCostsNinetyNineInSearchAndMinusOneInThePath) {
    PathGrid grid(3, 1);
    grid.costs[grid.at(1, 0)] = -1;
    PathSearchResult found = search(grid, 0, 0, 2, 0);
    EXPECT_EQ(found.result, kPathFound);
    // The way costs -1 for the middle tile and 1 for the goal, 0 together. In the search it
    // weighed 99 + 1 = 100, but a grid of one row offers nothing else.
    EXPECT_EQ(found.cost, 0);
    // A way round costs less than 99 extra, so the search takes it.
    PathGrid wide(3, 2);
    wide.costs[wide.at(1, 0)] = -1;
    found = search(wide, 0, 0, 2, 0);
    // Three steps over the second row weigh 3 against 100 straight through. The six numbers in
    // steps are three pairs of column and row.
    EXPECT_EQ(found.cost, 3);
    EXPECT_EQ(found.steps.size(), 6u);
}

// The values per distance are checked against the literal marks in the random-grid test below.
TEST(PathSearchTest, ThreatsSteerTheSearchButStayOutOfTheCost) {
    PathGrid grid(9, 2);
    PathSearchResult found = search(grid, 0, 0, 8, 0);
    EXPECT_EQ(found.cost, 8);
    // A unit of sight 3 (reach 5) on the straight row: the row above lies a ring further out all along.
    const std::vector<PathThreat> threats{PathThreat{4, 0, 5}};
    found = search(grid, 0, 0, 8, 0, true, 0, threats);
    ASSERT_EQ(found.result, kPathFound);
    EXPECT_EQ(found.cost, static_cast<int32_t>(found.directions.size()));
    // One step more than the straight 8. The marks made the search turn aside, yet none of their
    // value is in the cost.
    EXPECT_EQ(found.cost, 9);
    // On one row there is no way round, and the cost stays the steps'.
    PathGrid row(9, 1);
    // The budget is exactly the 8 steps and may not be exceeded, so this also shows that threats
    // do not use up budget.
    EXPECT_EQ(search(row, 0, 0, 8, 0, false, 8, threats).cost, 8);
}

TEST(PathSearchTest, ABudgetBelowTheCostFailsUnlessOverBudgetIsAllowed) {
    PathGrid grid(8, 1);
    // Seven steps against a budget of 6. The refusal must also come without steps, so that nobody
    // follows a path that was not granted, and a budget equal to the cost of 7 is enough.
    EXPECT_EQ(search(grid, 0, 0, 7, 0, false, 6).result, kPathNotFound);
    EXPECT_TRUE(search(grid, 0, 0, 7, 0, false, 6).steps.empty());
    EXPECT_EQ(search(grid, 0, 0, 7, 0, true, 6).cost, 7);
    EXPECT_EQ(search(grid, 0, 0, 7, 0, false, 7).result, kPathFound);
}

TEST(PathSearchTest, StartsOutsideTheGridAndUnreachableGoalsFindNothing) {
    struct Case {
        int32_t width, height, fromColumn, fromRow, toColumn, toRow;
        int32_t result;
    };
    // Off the grid lie a goal, a negative start and a start at column 3 of a grid three wide. The
    // 1 by 9 grid is crossed both ways to catch width and height being mixed up, and the empty
    // grid has no tile at all.
    for (const Case& c : {Case{1, 1, 0, 0, 1, 0, kPathNotFound}, Case{1, 1, -1, 0, 0, 0, kPathNotFound},
                          Case{3, 3, 3, 0, 0, 0, kPathNotFound}, Case{1, 9, 0, 0, 0, 8, kPathFound},
                          Case{1, 9, 0, 8, 0, 0, kPathFound}, Case{0, 0, 0, 0, 1, 1, kPathNotFound}}) {
        PathGrid grid(c.width, c.height);
        EXPECT_EQ(search(grid, c.fromColumn, c.fromRow, c.toColumn, c.toRow).result, c.result)
            << c.width << "x" << c.height << " from " << c.fromColumn << "," << c.fromRow;
    }
}

TEST(PathSearchTest, FloodListsStopsWithinTheBudgetInTheOrderFirstReached) {
    PathGrid grid(4, 1);
    // A tile where one may not stop can still be crossed: (2, 0) is missing from the list, while
    // (3, 0) behind it is reached for exactly 3.
    grid.stops[grid.at(2, 0)] = false;
    static PathSearch searcher;
    EXPECT_EQ(searcher.flood(4, 1, grid, 0, 0, 3),
              (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}}));
    // With a budget of 0 the list is empty because the start is never part of it. The start in the
    // last line lies one column beyond the grid.
    EXPECT_TRUE(searcher.flood(4, 1, grid, 0, 0, 0).empty());
    EXPECT_TRUE(searcher.flood(4, 1, grid, 4, 0, 9).empty());
}

// On ground without negative costs or penalties the fill may stop past the budget: it lists what the
// literal scan, which goes on everywhere, lists.
TEST(PathSearchTest, AFillStoppingPastTheBudgetListsWhatTheFullScanLists) {
    std::mt19937 random(20261217);
    const auto draw = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    PathSearch searcher;
    for (int map = 0; map < 200; ++map) {
        PathGrid grid(draw(1, 16), draw(1, 14));
        for (size_t i = 0; i < grid.costs.size(); ++i) {
            // Costs from 0 to 4, never negative, and no penalties. Only then can no tile past the
            // budget lead to one within it, which is what makes stopping early allowed.
            grid.costs[i] = draw(0, 4);
            grid.closed[i] = draw(0, 99) < 22;
            grid.stops[i] = draw(0, 9) != 0;
        }
        const int32_t column = draw(0, grid.width - 1);
        const int32_t row = draw(0, grid.height - 1);
        const int32_t budget = draw(0, 30);
        const auto expected = LiteralSearch(grid.width, grid.height).flood(grid, column, row, budget);
        // Set after the reference has run, so that just the tested fill is told it may stop at the
        // budget.
        grid.boundedByBudget = true;
        ASSERT_EQ(searcher.flood(grid.width, grid.height, grid, column, row, budget), expected) << "map " << map;
    }
}

// The reused, heap-ordered search answers as the literal box scan on random grids with closed tiles,
// penalties, tiles of negative cost, threats and budgets.
TEST(PathSearchTest, AgreesWithTheLiteralBoxScanOnRandomGrids) {
    // The fixed seed repeats the same maps from run to run, so a reported map number can be found
    // again. The distribution is left to the standard library, however, and another one may draw
    // different maps.
    std::mt19937 random(20240611);
    const auto draw = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // One searcher serves 300 grids of changing size, path search and fill by turns, so leftovers
    // of one call would show up as a difference in the next.
    PathSearch searcher;
    int32_t found = 0;
    for (int map = 0; map < 300; ++map) {
        PathGrid grid(draw(1, 16), draw(1, 14));
        for (size_t i = 0; i < grid.costs.size(); ++i) {
            // About one tile in ten costs -1, which brings in the surcharge of the path search and
            // the sinking costs of the fill.
            grid.costs[i] = draw(0, 9) == 0 ? -1 : draw(0, 4);
            grid.closed[i] = draw(0, 99) < 22;
            grid.penalties[i] = draw(0, 19) == 0 ? 20 : 0;
            grid.stops[i] = draw(0, 9) != 0;
        }
        std::vector<PathThreat> threats;
        for (int t = draw(0, 3); t > 0; --t) {
            // Threats may stand up to two tiles outside the grid and may overlap, which tests the
            // cut at the edge and the rule that the later threat wins.
            threats.push_back(PathThreat{draw(-2, grid.width + 1), draw(-2, grid.height + 1), draw(1, 7)});
        }
        for (int query = 0; query < 4; ++query) {
            const int32_t fc = draw(0, grid.width - 1);
            const int32_t fr = draw(0, grid.height - 1);
            const int32_t tc = draw(0, grid.width - 1);
            const int32_t tr = draw(0, grid.height - 1);
            const bool overBudget = draw(0, 1) == 0;
            const int32_t budget = draw(0, 30);
            const PathSearchResult expected =
                LiteralSearch(grid.width, grid.height).findPath(grid, fc, fr, tc, tr, overBudget, budget, threats);
            const PathSearchResult actual =
                searcher.findPath(grid.width, grid.height, grid, fc, fr, tc, tr, overBudget, budget, threats);
            ASSERT_EQ(actual.result, expected.result) << "map " << map << " query " << query;
            ASSERT_EQ(actual.cost, expected.cost) << "map " << map << " query " << query;
            // Equal cost is not enough: among equally cheap paths the same one must be returned,
            // and this pins down the order of expansion.
            ASSERT_EQ(actual.steps, expected.steps) << "map " << map << " query " << query;
            ASSERT_EQ(actual.directions, expected.directions) << "map " << map << " query " << query;
            found += actual.result == kPathFound ? 1 : 0;
            // The grid is not marked as bounded here. With negative costs a tile beyond the budget
            // can lead back within it, so the fill has to go on like the reference.
            ASSERT_EQ(searcher.flood(grid.width, grid.height, grid, fc, fr, budget),
                      LiteralSearch(grid.width, grid.height).flood(grid, fc, fr, budget))
                << "map " << map << " query " << query;
        }
    }
    // The maps are open enough that most searches find their goal.
    EXPECT_GT(found, 600);
}

// The search on a map state with the tile rules of a unit.
class PathSearchRulesTest : public kmtest::MapStateFixture {
protected:
    using TilePlace = kestrelmoor::TilePlace;
    using Places = std::vector<TilePlace>;
};

TEST_F(PathSearchRulesTest, FindPathFollowsTheTileRulesOfTheUnit) {
    // Row 0 (the bottom row): grass, water, grass.
    makeRulesState({"0 0 0 0", "0 1 0 0"});
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    PathSearchResult found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, 0);
    EXPECT_EQ(found.result, kPathFound);
    EXPECT_EQ(found.cost, 3) << "round the water over row 1";
    // Ignoring terrain the water costs 99 in the search, so the way round still wins on this map...
    found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, kestrelmoor::kPathIgnoreTerrain);
    EXPECT_EQ(found.cost, 3);
    // ...but straight through a closed row the water's -1 enters the cost.
    makeRulesState({"2 2 2", "0 1 0"});
    // A new state needs its own tank, as the one placed before belonged to the state just
    // replaced.
    tank = placeUnit(kTank, me, 0, 0);
    EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, 0).result, kPathNotFound);
    found = kestrelmoor::findPath(tank, 0, 0, 2, 0, true, 0, true, false, nullptr, kestrelmoor::kPathIgnoreTerrain);
    EXPECT_EQ(found.result, kPathFound);
    // The water's -1 and the grass's 1 add up to 0, as on the plain grid above.
    EXPECT_EQ(found.cost, 0);
    EXPECT_EQ(found.directions, (std::vector<int32_t>{3, 3}));
    // A start the unit could not stand on fails the start check.
    EXPECT_EQ(kestrelmoor::findPath(tank, 1, 0, 2, 0, true, 0, true, false, nullptr,
                                    kestrelmoor::kPathCheckStartTile)
                  .result,
              kPathNotFound);
    EXPECT_EQ(kestrelmoor::findPath(tank, 1, 0, 2, 0, true, 0, true, false, nullptr, 0).result, kPathFound);
}

TEST_F(PathSearchRulesTest, RememberedUnitsThreatenByTheirSight) {
    makeRulesState(uniformRows(9, 2));
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    // Made without placeUnit and given only a position. The plain path of cost 8 runs straight
    // through (4, 0), so the ship does not block the tile and can act on the path through the
    // remembered threat alone.
    TestUnit* watcher = TestUnit::create(kShip, enemy, kGroundLayer);
    watcher->setMapPosition(4, 0);
    kestrelmoor::AiData* threats = kestrelmoor::AiData::create();
    threats->setupGrid(9, 2);
    threats->rememberUnit(watcher);
    const int32_t options = kestrelmoor::kPathUseThreats;
    // Threats count only when both the data and the option are given. The data without the option
    // costs 8, and so does the option with a null pointer in the last check.
    const PathSearchResult plain = kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, threats, 0);
    const PathSearchResult avoiding = kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, threats, options);
    EXPECT_EQ(plain.cost, 8);
    EXPECT_EQ(avoiding.cost, 9) << "the row above lies a ring further from the ship of sight 3";
    EXPECT_EQ(kestrelmoor::findPath(tank, 0, 0, 8, 0, true, 0, true, true, nullptr, options).cost, 8);
}

TEST_F(PathSearchRulesTest, MovementRangeListsTheOwnTileAndStopsWithinTheBudget) {
    makeRulesState(uniformRows(7, 7));
    TestUnit* tank = placeUnit(kTank, me, 3, 3);
    // Before it is given action points the tank can go nowhere, and the list still holds its own
    // tile.
    EXPECT_EQ(kestrelmoor::getMovementRangePlaces(tank), Places(1, TilePlace(3, 3)));
    tank->setActionPoints(1);
    placeUnit(kTank, me, 4, 3);
    placeUnit(kPlane, enemy, 2, 3, kAircraftLayer);
    const Places range = kestrelmoor::getMovementRangePlaces(tank);
    EXPECT_EQ(range.front(), TilePlace(3, 3));
    // Six neighbours less the friend on the tank's layer; the aircraft above does not take a tile.
    EXPECT_EQ(range.size(), 6u);
    EXPECT_EQ(std::count(range.begin(), range.end(), TilePlace(4, 3)), 0);
    EXPECT_EQ(std::count(range.begin(), range.end(), TilePlace(2, 3)), 1);
    // A unit that uses fuel goes no further than its fuel.
    TestUnit* scout = placeUnit(kScout, me, 3, 0);
    scout->setActionPoints(3);
    scout->setFuel(1);
    // Fuel of 1 cuts the 3 action points down to one step. On the bottom row that leaves (2, 0),
    // (4, 0), (2, 1) and (3, 1) besides the scout's own tile.
    EXPECT_EQ(kestrelmoor::getMovementRangePlaces(scout).size(), 5u) << "its tile and four neighbours on the edge";
}

TEST_F(PathSearchRulesTest, ReachableTilesAddTheFreeRadiusWhateverStandsThere) {
    // The tank at (3, 3) is ringed by water it cannot enter.
    makeRulesState({"0 0 0 0 0 0 0", "0 0 1 1 1 0 0", "0 0 1 1 1 0 0", "0 1 1 0 1 1 0", "0 0 1 1 1 0 0",
                  "0 0 0 0 0 0 0"});
    // The last string is row 0, so the fourth one is row 2, and column 3 is the grass tile in its
    // middle.
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    tank->setActionPoints(5);
    placeUnit(kTank, enemy, 4, 2);
    struct Case {
        int32_t freeRadius;
        size_t count;
    };
    // A radius of 0 leaves the tank's own tile. A radius of 1 adds its six neighbours, 1 + 6 = 7,
    // although they are water and an enemy stands on one of them, so the free radius asks neither
    // terrain nor occupants.
    for (const Case& c : {Case{0, 1}, Case{1, 7}}) {
        const Places tiles = kestrelmoor::getReachablePlaces(tank, c.freeRadius, {});
        EXPECT_EQ(tiles.size(), c.count) << c.freeRadius;
        EXPECT_EQ(tiles.front(), TilePlace(3, 2));
    }
    // On open grass, blocked types keep the fill out.
    makeRulesState(uniformRows(5, 1));
    tank = placeUnit(kTank, me, 0, 0);
    tank->setActionPoints(4);
    EXPECT_EQ(kestrelmoor::getReachablePlaces(tank, 0, {}).size(), 5u);
    // Type 0 is the grass of the whole row, so blocking it leaves the own tile, which is listed
    // regardless of its type. The free radius of 1 below then adds (1, 0) despite the block, and
    // nothing on the other side, where the map ends.
    EXPECT_EQ(kestrelmoor::getReachablePlaces(tank, 0, {0}), Places(1, TilePlace(0, 0)));
    EXPECT_EQ(kestrelmoor::getReachablePlaces(tank, 1, {0}).size(), 2u);
}

} // namespace
