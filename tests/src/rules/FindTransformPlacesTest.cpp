// The places a transformation may put its new unit, on the battle's records alone: no node, no GL.
#include "src/rules/FindTransformPlaces.h"

#include "src/rules/HexGeometry.h"
#include "support/MapTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using kestrelmoor::BattleState;
using kestrelmoor::TilePlace;
using kestrelmoor::TransformSite;

// The rules types' tank, which cannot enter water (type 1).
constexpr int32_t kTankType = 0;
constexpr int32_t kWaterType = 1;

// The type's movement rules come from loaded tables, while the map and units live in the fixture's
// own state. The tables are reset before loading and again after the test.
class FindTransformPlacesTest : public testing::Test, public kmtest::MapTables {
protected:
    void SetUp() override {
        resetGame();
        loadLevels({{1, {"0"}}}, "", "", kRulesTypes);
        kestrelmoor::HexMetrics metrics;
        ASSERT_TRUE(kestrelmoor::computeHexMetrics(64, 64, &metrics));
        // With a single row, a column number is enough to name a tile, which is what the helpers
        // below rely on.
        state.setMap(std::make_shared<kestrelmoor::MapState>(6, 1, metrics));
    }
    void TearDown() override { resetGame(); }

    kestrelmoor::TileState& tileAt(int32_t column) { return *state.getMap()->getTile(column, 0); }
    void unitOn(int32_t id, int32_t column, int32_t health) {
        state.addUnit(id).health = health;
        tileAt(column).unitIds.push_back(id);
    }

    BattleState state;
};

TEST_F(FindTransformPlacesTest, AReachedPlaceTakesTheNewUnitWhenNothingIsOnItAndItsTypeCanEnter) {
    // 0 the unit's own tile, 1 a unit, 2 covered by a large unit, 3 water, 4 a known mine, 5 a wreck.
    unitOn(1, 0, 10);
    unitOn(2, 1, 10);
    // Unit 3 is in no tile's unitIds. Only the footprint list of column 2 names it, so that list
    // must block a place on its own.
    state.addUnit(3).health = 10;
    tileAt(2).footprintUnitIds.push_back(3);
    tileAt(3).type = kWaterType;
    unitOn(4, 5, 0);
    TransformSite site;
    site.column = 0;
    site.row = 0;
    site.targetTemplateId = kTankType;
    // Listed from right to left, so keeping the order reached cannot be mistaken for sorting by
    // column. Column 9 is off the 6-column map and must be dropped.
    site.reachable = {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}, {9, 0}};
    const auto mineAtFour = [](int32_t column, int32_t row) { return column == 4 && row == 0; };
    // Water stops the tank at 3 and the mine closes 4. The wreck at 5 has no health and does not
    // block.
    EXPECT_EQ(kestrelmoor::findTransformPlaces(state, site, mineAtFour), (std::vector<TilePlace>{{5, 0}}));
    EXPECT_EQ(kestrelmoor::findTransformPlaces(state, site, nullptr), (std::vector<TilePlace>{{5, 0}, {4, 0}}))
        << "in the order reached";

    // The site no longer matches column 0, yet unit 1 still stands there and keeps it out.
    site.column = -1;
    EXPECT_EQ(kestrelmoor::findTransformPlaces(state, site, nullptr),
              (std::vector<TilePlace>{{5, 0}, {4, 0}})) << "the own tile holds the unit itself";
    // No type has id 99, so column 3 joins the result although it is water.
    site.targetTemplateId = 99;
    EXPECT_EQ(kestrelmoor::findTransformPlaces(state, site, nullptr), (std::vector<TilePlace>{{5, 0}, {4, 0}, {3, 0}}))
        << "a type that cannot move enters any terrain";
    EXPECT_TRUE(kestrelmoor::findTransformPlaces(BattleState(), site, nullptr).empty()) << "no map";
}

} // namespace
