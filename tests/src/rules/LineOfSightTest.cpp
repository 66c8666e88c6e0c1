/*
 * Checks which tiles a unit can see or fire at along hex lines. The first two tests place units on
 * small maps and compare the listed tiles with lists worked out by hand. The others run the line
 * tracer on random grids against a plain tracing written out here, once without a memo and once
 * with a memo that lives through a series of changes. Tile lists are flat throughout: slot 0 holds
 * the length of the whole list, and column and row pairs follow.
 */
#include "src/rules/LineOfSight.h"

#include "src/map/UnitLineOfSight.h"
#include "src/rules/HexGrid.h"
#include "support/MapStateFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

using kmtest::TestUnit;

namespace {

class LineOfSightTest : public kmtest::MapStateFixture {
protected:
    // Slot 0 counts itself, so two tiles make a list of length 5, and a list without tiles is {1}
    // rather than empty, which front() relies on.
    static std::vector<std::pair<int32_t, int32_t>> pairsOf(const std::vector<int32_t>& list) {
        EXPECT_EQ(list.front(), static_cast<int32_t>(list.size()));
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (size_t i = 1; i + 1 < list.size(); i += 2) {
            pairs.emplace_back(list[i], list[i + 1]);
        }
        return pairs;
    }
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(LineOfSightTest, ABlockingTileIsSeenAndEndsItsLine) {
    // One row: rock at column 2, a hill at column 7.
    makeRulesState({"0 0 2 0 0 0 0 3 0 0 0 0 0 0"});
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    const std::vector<int32_t> candidates = kestrelmoor::getTileRing(0, 0, 9, 0);
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(tank, 9, 0, 0, candidates, false, 0)), (Pairs{{1, 0}, {2, 0}}));
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInLineOfSight(tank, 9, 0, 0, candidates, true, 0)),
              (Pairs{{0, 0}, {1, 0}, {2, 0}}));
    // Aircraft fire and units that see past blockers are not stopped; lines reach distance 5 at least.
    TestUnit* plane = placeUnit(kPlane, me, 0, 0, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    const Pairs fiveTiles{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    // Range 1 still yields five tiles because lines are drawn to distance 5 at least and the
    // candidates reach 9. Flying frees the plane's fire only: the rock still stops it in
    // getTilesInSight.
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInLineOfSight(plane, 1, 0, 0, candidates, false, 0)), fiveTiles);
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(plane, 1, 0, 0, candidates, false, 0)), (Pairs{{1, 0}, {2, 0}}));
    TestUnit* scout = placeUnit(kScout, me, 0, 0);
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(scout, 1, 0, 0, candidates, false, 0)), fiveTiles);
    // From the hill nothing blocks, and only candidates enter.
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(tank, 5, 7, 0, kestrelmoor::getTileRing(7, 0, 2, 0), false, 0)),
              (Pairs{{6, 0}, {5, 0}, {8, 0}, {9, 0}}));
    // The inner radius leaves near targets out, but the lines to the far ones still pass the near tiles.
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(tank, 5, 7, 0, candidates, false, 3)),
              (Pairs{{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {8, 0}, {9, 0}}));
}

TEST_F(LineOfSightTest, EachTileIsListedOnceInTheOrderItsFirstLineReachedIt) {
    // The map must hold the whole radius of 5 around (5, 5), since the count depends on it: rings
    // of 6, 12, 18, 24 and 30 tiles add up to 90.
    makeRulesState(uniformRows(12, 12));
    TestUnit* tank = placeUnit(kTank, me, 5, 5);
    const std::vector<int32_t> candidates = kestrelmoor::getTileRing(5, 5, 5, 0);
    const Pairs seen = pairsOf(kestrelmoor::getTilesInSight(tank, 5, 5, 5, candidates, false, 0));
    const std::set<std::pair<int32_t, int32_t>> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size());
    // On open ground every tile within 5 but the origin is seen; the first ring tile's line comes first.
    EXPECT_EQ(seen.size(), 90u);
    EXPECT_EQ(seen.front(), std::make_pair(4, 5));
    EXPECT_EQ(distinct.count({5, 5}), 0u);
}

} // namespace

namespace {

// Answers from its own copy of the grid, so a later change to the caller's vector does not reach
// it and needs a new object.
class GridBlockers : public kestrelmoor::LineBlockers {
public:
    GridBlockers(int32_t height, std::vector<bool> blocking) : mHeight(height), mBlocking(std::move(blocking)) {}
    bool blocks(int32_t column, int32_t row) override {
        // Stored column by column: with height 4, tile (2, 3) is entry 2 * 4 + 3 = 11. Nothing
        // checks the range, so only tiles on the map may be asked about.
        return mBlocking[static_cast<size_t>(column) * static_cast<size_t>(mHeight) + static_cast<size_t>(row)];
    }

private:
    int32_t mHeight;
    std::vector<bool> mBlocking;
};

// The tracing as written down: every line walked to its target, every passed candidate tested.
std::vector<int32_t> literalTrace(int32_t width, int32_t height, const kestrelmoor::HexMetrics& metrics,
                                  float tileWidth, int32_t c0, int32_t r0, int32_t range,
                                  const std::vector<int32_t>& candidates, bool includeOrigin, int32_t inner,
                                  kestrelmoor::LineBlockers& blockers) {
    using kestrelmoor::truncateTowardZero;
    const auto par = [](int32_t r) { return std::abs(r % 2); };
    // The map check matters as much as the list: candidates may lie off the map, and the blocker
    // lookup cannot take such places.
    const auto isCandidate = [&](int32_t c, int32_t r) {
        for (size_t i = 1; i + 1 < candidates.size(); i += 2) {
            if (candidates[i] == c && candidates[i + 1] == r) {
                return c >= 0 && r >= 0 && c < width && r < height;
            }
        }
        return false;
    };
    std::vector<int32_t> result{1};
    if (includeOrigin) {
        result.insert(result.end(), {c0, r0});
    }
    const auto listed = [&result](int32_t c, int32_t r) {
        for (size_t i = 1; i + 1 < result.size(); i += 2) {
            if (result[i] == c && result[i + 1] == r) {
                return true;
            }
        }
        return false;
    };
    const gannet::GNPoint o = kestrelmoor::getHexTilePosition(metrics, c0, r0);
    const std::vector<int> ring = kestrelmoor::getTileRing(c0, r0, std::max(range, 5), inner);
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        const int32_t ct = ring[i];
        const int32_t rt = ring[i + 1];
        if (ct < 0 || rt < 0 || ct >= width || rt >= height || (ct == c0 && rt == r0)) {
            continue;
        }
        const gannet::GNPoint tp = kestrelmoor::getHexTilePosition(metrics, ct, rt);
        const auto t = static_cast<float>(truncateTowardZero(tp.x - o.x));
        const auto u = static_cast<float>(truncateTowardZero(tp.y - o.y));
        const float l = std::sqrt(t * t + u * u);
        // Adding the row parity makes columns of staggered rows comparable. From (0, 0) to (3, 0),
        // dx is 3, g is 6 and e starts at -12; with dy 0 it stays between -18 and -6, so the walk
        // takes three straight steps.
        const int32_t dx = (ct + par(rt)) - (c0 + par(r0));
        const int32_t g = 2 * std::abs(dx);
        const int32_t sx = dx < 0 ? -1 : 1;
        const int32_t dy = rt - r0;
        const int32_t sy = dy < 0 ? -1 : 1;
        int32_t e = -2 * g;
        int32_t c = c0;
        int32_t r = r0;
        // The column change depends on the row being left, so c must be set before r. Going right
        // adds 1 from an odd row only; going left takes 1 off from an even row only.
        const auto diagonal = [&](int32_t xd, int32_t rd) {
            c = xd == 1 ? c + par(r) : c + par(r) - 1;
            r += rd;
        };
        // A walk may leave the map on its way. From (0, 0) to (0, 2), e starts at 0 and the first
        // diagonal lands on (-1, 1); a straight step then gives (0, 1), and a second diagonal
        // reaches the target.
        while (c != ct || r != rt) {
            if (e >= 0) {
                diagonal(-sx, sy);
                e -= 3 * (g + std::abs(dy));
            } else {
                e += 3 * std::abs(dy);
                if (e > -g) {
                    diagonal(sx, sy);
                    e -= 3 * g;
                } else if (e < -3 * g) {
                    diagonal(sx, -sy);
                    e += 3 * g;
                } else {
                    c += sx;
                    e += 3 * std::abs(dy);
                }
            }
            // A tile that is no candidate is neither listed nor asked about, so a blocker there
            // does not stop the line.
            if (!isCandidate(c, r)) {
                continue;
            }
            const gannet::GNPoint np = kestrelmoor::getHexTilePosition(metrics, c, r);
            // The distance of the tile's centre from the straight line, in tile widths, found as a
            // cross product with the line's unit direction. A tile half a width or more away is
            // not listed, but it can still block.
            const bool onLine = std::fabs((u / l) * static_cast<float>(truncateTowardZero(np.x - o.x)) -
                                          (t / l) * static_cast<float>(truncateTowardZero(np.y - o.y))) /
                                    tileWidth <
                                0.5f;
            if (onLine && !listed(c, r)) {
                result.insert(result.end(), {c, r});
            }
            // Asked after listing, which is what keeps the blocking tile itself in the result. The
            // walk steps before it first asks, so a blocker under the origin does not matter.
            if (blockers.blocks(c, r)) {
                break;
            }
        }
    }
    result[0] = static_cast<int32_t>(result.size());
    return result;
}

// Random grids measured as a 55.4 x 64 frame gives them, with about one tile in seven blocking.
class SightLineTracerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kestrelmoor::computeHexMetrics(55.4f, 64.0f, &metrics)); }
    int32_t draw(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }
    std::vector<bool> randomBlocking(int32_t width, int32_t height) {
        std::vector<bool> blocking(static_cast<size_t>(width * height));
        for (size_t i = 0; i < blocking.size(); ++i) {
            blocking[i] = draw(0, 99) < 15;
        }
        return blocking;
    }
    float tileWidth() const { return static_cast<float>(kestrelmoor::truncateTowardZero(metrics.columnWidth)); }

    kestrelmoor::HexMetrics metrics;
    std::mt19937 random{117};
};

// The tracer, which stops lines past the last candidate and asks each tile once, answers as the tracing
// written down on random grids, candidate lists and blockers.
TEST_F(SightLineTracerTest, AgreesWithTheLiteralTracingOnRandomGrids) {
    const float tileWidth = this->tileWidth();
    // One tracer serves all the maps, so anything left over from an earlier grid of another size
    // would show as a mismatch.
    kestrelmoor::SightLineTracer tracer;
    for (int map = 0; map < 300; ++map) {
        const int32_t width = draw(1, 18);
        const int32_t height = draw(1, 18);
        std::vector<bool> blocking = randomBlocking(width, height);
        GridBlockers blockers(height, blocking);
        const int32_t c0 = draw(0, width - 1);
        const int32_t r0 = draw(0, height - 1);
        const int32_t range = draw(-1, 8);
        // The candidate radius is drawn apart from the range, so candidates may end well short of
        // the lines or reach past them.
        std::vector<int32_t> candidates = kestrelmoor::getTileRing(c0, r0, draw(0, 9), draw(-1, 2));
        if (draw(0, 3) == 0) {
            // About one map in four swaps the ring for up to 20 arbitrary places, which may
            // repeat, leave gaps along a line or lie up to two tiles off the map.
            candidates = {1};
            for (int n = draw(0, 20); n > 0; --n) {
                candidates.insert(candidates.end(), {draw(-2, width + 1), draw(-2, height + 1)});
            }
        }
        const bool includeOrigin = draw(0, 1) == 0;
        const int32_t inner = draw(-1, 3);
        ASSERT_EQ(tracer.trace(width, height, metrics, tileWidth, c0, r0, range, candidates, includeOrigin, inner,
                               blockers),
                  literalTrace(width, height, metrics, tileWidth, c0, r0, range, candidates, includeOrigin, inner,
                               blockers))
            << "map " << map;
    }
}

} // namespace

namespace {

// A tracing that takes its caller's last one when nothing it depends on changed still answers as the
// tracing written down after a tile starts or stops blocking, the origin moves, or the range changes.
TEST_F(SightLineTracerTest, MemoFollowsChangedBlockersOriginAndRange) {
    random.seed(118);
    const float tileWidth = this->tileWidth();
    enum class Change { Nothing, FlipBlocker, MoveOrigin, WidenRange };
    kestrelmoor::SightLineTracer tracer;
    int changedResults = 0;
    for (int map = 0; map < 200; ++map) {
        const int32_t width = draw(2, 16);
        const int32_t height = draw(2, 16);
        std::vector<bool> blocking = randomBlocking(width, height);
        int32_t c0 = draw(0, width - 1);
        int32_t r0 = draw(0, height - 1);
        int32_t range = draw(1, 6);
        // Fresh for each map but kept through its six steps, so each trace after the first meets
        // what an earlier step left.
        kestrelmoor::SightLineMemo memo;
        std::vector<int32_t> previous;
        // The first step fills the memo, and the second Nothing leaves all inputs as they were.
        // The other steps alter an input, unless the picked tile is off the map or the origin is
        // already in its corner.
        for (const Change change : {Change::Nothing, Change::FlipBlocker, Change::Nothing, Change::MoveOrigin,
                                    Change::WidenRange, Change::FlipBlocker}) {
            const std::vector<int32_t> ring = kestrelmoor::getTileRing(c0, r0, range, 0);
            if (change == Change::FlipBlocker) {
                // A list of 15 slots holds 7 tiles: the highest draw is 15 / 2 - 1 = 6, so the
                // pick runs from 1 to 13 and is always the column of a pair.
                const size_t pick = 1 + 2 * static_cast<size_t>(draw(0, static_cast<int32_t>(ring.size() / 2) - 1));
                if (ring[pick] >= 0 && ring[pick + 1] >= 0 && ring[pick] < width && ring[pick + 1] < height) {
                    const size_t at = static_cast<size_t>(ring[pick]) * static_cast<size_t>(height) +
                                      static_cast<size_t>(ring[pick + 1]);
                    blocking[at] = !blocking[at];
                }
            } else if (change == Change::MoveOrigin) {
                c0 = std::min(c0 + 1, width - 1);
                r0 = std::max(r0 - 1, 0);
            } else if (change == Change::WidenRange) {
                range += 1;
            }
            const std::vector<int32_t> candidates = kestrelmoor::getTileRing(c0, r0, range, 0);
            GridBlockers blockers(height, blocking);
            const std::vector<int32_t> traced =
                tracer.trace(width, height, metrics, tileWidth, c0, r0, range, candidates, false, 0, blockers, &memo);
            ASSERT_EQ(traced, literalTrace(width, height, metrics, tileWidth, c0, r0, range, candidates, false, 0,
                                           blockers))
                << "map " << map;
            // previous is empty only in a map's first step, since a traced list holds at least its
            // own length.
            changedResults += !previous.empty() && traced != previous ? 1 : 0;
            previous = traced;
        }
    }
    // The changes did reach the results.
    EXPECT_GT(changedResults, 100);
}

} // namespace
