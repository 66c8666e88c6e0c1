// A unit's draw order on the map: by the tile under its position and its layer, or as given, and only
// when it changes.
#include "src/map/ReorderComponent.h"

#include "src/map/HexMap.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/Unit.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::Unit;

// The fixture supplies the map and the spawned units. Its helper sends the reorder task straight
// to one unit, so a test sees the result as soon as the call returns.
class ReorderComponentTest : public kmtest::UnitViewFixture {
protected:
    static void reorder(Unit* unit, int32_t mode, int32_t zOrder) {
        // Mode 0 works the order out from tile and layer and ignores the value given, while mode 1
        // takes that value as it is.
        kestrelmoor::TaskData task(kestrelmoor::kReorderTask, mode, zOrder);
        unit->sendTask(&task);
    }
};

TEST_F(ReorderComponentTest, TheZOrderFollowsTheTileUnderThePositionAndTheLayer) {
    Unit* tank = spawn(kViewTank, 1, 1);
    const int32_t width = map->getWidth();
    const int32_t height = map->getHeight();
    struct Case {
        int32_t column, row, layer;
    };
    const Case cases[] = {{1, 1, 8}, {2, 0, 8}, {0, 2, 3}, {2, 2, 12}};
    for (const Case& c : cases) {
        tank->setPosition(map->getTilePosition(c.column, c.row));
        tank->setLayer(c.layer);
        reorder(tank, 0, 0);
        // On layer 1 the formula runs from 1 at the last column and row up to width * height at
        // tile 0, 0. Each further layer adds width * height - 1.
        EXPECT_EQ(tank->getZOrder(), (width * height - 1) * (c.layer - 1) - c.column - width * (c.row - height))
            << c.column << ", " << c.row << " on layer " << c.layer;
    }
    reorder(tank, 1, 4242);
    EXPECT_EQ(tank->getZOrder(), 4242);
}

TEST_F(ReorderComponentTest, AnUnchangedOrderKeepsItsPlaceAndAUnitOffTheMapIsLeftAlone) {
    Unit* tank = spawn(kViewTank, 1, 1);
    const uint32_t arrival = tank->getOrderOfArrival();
    reorder(tank, 1, tank->getZOrder());
    EXPECT_EQ(tank->getOrderOfArrival(), arrival) << "not moved behind its equals";

    // Held across the removal, so that the unit can still be read once its parent has let go of
    // it.
    tank->retain();
    tank->removeFromParentAndCleanup(false);
    const int32_t before = tank->getZOrder();
    reorder(tank, 1, before + 5);
    EXPECT_EQ(tank->getZOrder(), before);
    tank->release();
}

} // namespace
