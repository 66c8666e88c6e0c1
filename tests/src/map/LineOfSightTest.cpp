#include "src/map/LineOfSight.h"

#include "src/level/HexRings.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using kmtest::TestUnit;

namespace {

class LineOfSightTest : public kmtest::RulesFixture {
protected:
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
    makeRulesMap({"0 0 2 0 0 0 0 3 0 0 0 0 0 0"});
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    const std::vector<int32_t> candidates = kestrelmoor::getTileRing(0, 0, 9, 0);
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInSight(tank, 9, 0, 0, candidates, false, 0)), (Pairs{{1, 0}, {2, 0}}));
    EXPECT_EQ(pairsOf(kestrelmoor::getTilesInLineOfSight(tank, 9, 0, 0, candidates, true, 0)),
              (Pairs{{0, 0}, {1, 0}, {2, 0}}));
    // Aircraft fire and units that see past blockers are not stopped; lines reach distance 5 at least.
    TestUnit* plane = placeUnit(kPlane, me, 0, 0, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    const Pairs fiveTiles{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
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
    makeRulesMap(uniformRows(12, 12));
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
