/*
 * Puts units on a small hex map, gives each a sight component and drives it with numbered tasks,
 * then reads the result from three places: the component's array of tiles, the viewer list and
 * viewer count of the tiles, and their explored marks. The map must exist before a unit is placed,
 * and the component must be added before a task is sent. Position and transporter are set before
 * the task that makes the component look at them. The viewer list and the count are checked
 * separately because they follow different rules for units of a player who is not active.
 */
#include "src/map/CalculateSightRange.h"

#include "gannet/base/GNArray.h"
#include "src/object/TaskData.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::CalculateSightRange;
using kestrelmoor::HexTile;
using kestrelmoor::TaskData;
using kmtest::TestUnit;

namespace {

class CalculateSightRangeTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // A hill at (2, 2) and a marsh at (6, 2); row 0 at the bottom.
        makeRulesMap({"0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 3 0 0 0 5 0 0",
                      "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0"});
    }

    // A unit with its sight component, as the unit factory adds it.
    CalculateSightRange* sighted(TestUnit* unit) {
        // The new object starts with one reference, and the unit takes its own when the component
        // is added. Releasing ours leaves the unit as the owner, so the returned pointer is good
        // only while the unit keeps the component.
        auto* sight = new CalculateSightRange();
        EXPECT_TRUE(sight->init(unit, -1, nullptr, 0));
        unit->addComponent(sight);
        sight->release();
        return sight;
    }
    // The task lives on the stack and ends with this call, so the effects can be checked as soon
    // as it returns.
    static void send(TestUnit* unit, int32_t taskId, int32_t param1 = 0) {
        TaskData task(taskId, param1, 0);
        unit->sendTask(&task);
    }
    int32_t viewersOf(int32_t column, int32_t row) const { return tile(column, row)->getViewerCount(); }
};

TEST_F(CalculateSightRangeTest, ANewUnitSeesItsRangeAndCountsForTheActivePlayer) {
    TestUnit* tank = placeUnit(kTank, me, 4, 3);
    CalculateSightRange* sight = sighted(tank);
    EXPECT_EQ(tank->getContext()->getObject("unit.sightrange"), sight->getTilesInSight());
    // The unit keeps the same array beside its context, for the players' sight refreshes, until cleanup.
    EXPECT_EQ(tank->getTilesInSight(), sight->getTilesInSight());
    send(tank, 1, 1);
    EXPECT_EQ(sight->getTilesInSight()->count(), 0u) << "task 1 with a first integer other than 0";
    send(tank, 1);
    // A range of 2 on hexes covers the own tile, 6 around it and 12 around those, 19 together. All
    // of them lie on the map from (4, 3), and the own tile comes first.
    EXPECT_EQ(sight->getTilesInSight()->count(), 19u);
    EXPECT_EQ(sight->getTilesInSight()->objectAtIndex(0), tile(4, 3));
    EXPECT_EQ(viewersOf(4, 3), 1);
    EXPECT_EQ(viewersOf(6, 3), 1);
    EXPECT_EQ(viewersOf(7, 3), 0);
    EXPECT_TRUE(tile(6, 3)->isExploredBy(me));
    EXPECT_EQ(tile(6, 3)->getViewers(), std::vector<kestrelmoor::Unit*>{tank});

    // Moving takes the old sight off and puts the new one on; removal takes it off for good.
    tank->setMapPosition(6, 3);
    send(tank, 65, 6);
    // Column 2 is now four tiles away and loses its viewer, while column 8 gains one. Tile (6, 3)
    // is in both ranges and must stay at 1; it would show 2 if the old sight were not taken off
    // first.
    EXPECT_EQ(viewersOf(2, 3), 0);
    EXPECT_EQ(viewersOf(8, 3), 1);
    EXPECT_EQ(viewersOf(6, 3), 1);
    send(tank, 2);
    EXPECT_EQ(sight->getTilesInSight()->count(), 0u);
    EXPECT_EQ(viewersOf(6, 3), 0);
    EXPECT_TRUE(tile(6, 3)->getViewers().empty());
    sight->cleanup();
    EXPECT_EQ(tank->getContext()->getObject("unit.sightrange"), nullptr);
    EXPECT_EQ(tank->getTilesInSight(), nullptr);
    EXPECT_TRUE(tile(6, 3)->isExploredBy(me)) << "explored stays";
}

TEST_F(CalculateSightRangeTest, TerrainAndTransportChangeWhatAUnitSees) {
    TestUnit* onHill = placeUnit(kTank, me, 2, 2);
    CalculateSightRange* hillSight = sighted(onHill);
    send(onHill, 3);
    EXPECT_EQ(hillSight->getTilesInSight()->count(), 30u) << "the hill adds one to the range (37 tiles), 7 off the map";
    // The marsh takes the range below 0: not even the own tile.
    TestUnit* inMarsh = placeUnit(kTank, me, 6, 2);
    CalculateSightRange* marshSight = sighted(inMarsh);
    send(inMarsh, 3);
    EXPECT_EQ(marshSight->getTilesInSight()->count(), 0u);

    TestUnit* carried = placeUnit(kTank, me, 4, 4);
    CalculateSightRange* sight = sighted(carried);
    // The carried unit's own tile is within three tiles of the hill, so the hill tank still sees
    // it after the carried unit's sight is gone.
    carried->setTransporter(onHill);
    send(carried, 86);
    EXPECT_EQ(sight->getTilesInSight()->count(), 0u);
    EXPECT_TRUE(tile(4, 4)->getViewers().size() == 1u) << "the hill tank's sight only";
    carried->setTransporter(nullptr);
    send(carried, 81);
    EXPECT_EQ(sight->getTilesInSight()->count(), 16u) << "19 less three beyond the top row";
}

TEST_F(CalculateSightRangeTest, OnlyTheActivePlayersUnitsChangeTheCounts) {
    TestUnit* watcher = placeUnit(kTank, enemy, 4, 3);
    CalculateSightRange* sight = sighted(watcher);
    send(watcher, 1);
    EXPECT_EQ(sight->getTilesInSight()->count(), 19u);
    EXPECT_EQ(viewersOf(4, 3), 0) << "a computer unit does not uncover the fog in a human turn";
    // The enemy unit is entered in the viewer list all the same; only the count and the explored
    // mark leave it out.
    EXPECT_EQ(tile(4, 3)->getViewers().size(), 1u);
    EXPECT_FALSE(tile(4, 3)->isExploredBy(enemy));

    // Reapplying after a reset raises the counts without lowering them first.
    TestUnit* tank = placeUnit(kTank, me, 5, 3);
    sighted(tank);
    send(tank, 1);
    // The enemy watcher also has this tile in range, but it adds nothing to the count, so the tank
    // alone makes it 1.
    EXPECT_EQ(viewersOf(5, 3), 1);
    send(tank, 118);
    EXPECT_EQ(viewersOf(5, 3), 2);
    // Task 3 takes the old sight off before putting the new one on, so the count goes from 2 to 1
    // and back to 2, where task 118 only added.
    send(tank, 3);
    EXPECT_EQ(viewersOf(5, 3), 2);
}

} // namespace
