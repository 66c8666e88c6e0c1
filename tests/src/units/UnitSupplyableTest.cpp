// The supply effect of a unit: the crates' tiles and lifetime, and the one input block of a paid
// resupply's effect, on a drawn rules map.
#include "src/units/UnitSupplyable.h"

#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/util/PauseCounters.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::Unit;
using kestrelmoor::UnitSupplyable;
using kmtest::TestUnit;

// Drives the effect through the resupply task and watches two things: how many crate sprites have
// a parent, and whether input is blocked.
class UnitSupplyableTest : public kmtest::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The block is shared state outside the units, so it is cleared before each test and again
        // after it; a block left behind would make a later test fail.
        kestrelmoor::resetInputBlock();
        makeRulesMap(uniformRows(8, 5));
        // Fixes the animation speed at normal, so that the 3 seconds the tests run are enough for
        // the crates to finish.
        getGameContext()->setFloat("animation.speed", 1.0f);
    }
    void TearDown() override {
        kestrelmoor::resetInputBlock();
        RulesFixture::TearDown();
    }
    UnitSupplyable* effectOf(Unit* unit) {
        return kmtest::attachComponent<UnitSupplyable>(unit, "supplyable");
    }
    // The task goes to the unit that carries the effect, which need not be the supplier. A null
    // target makes it a paid resupply, the kind that blocks input.
    static void resupplied(Unit* unit, Unit* supplier, Unit* target) {
        kestrelmoor::UnitInteractionTaskData task(kestrelmoor::kResuppliedTask, supplier, target);
        unit->sendTask(&task);
    }
    // Both ends of the range count. A sprite that does not exist or has no parent adds nothing.
    static int32_t spritesOnMap(const UnitSupplyable* effect, int32_t first, int32_t last) {
        int32_t count = 0;
        for (int32_t i = first; i <= last; ++i) {
            count += effect->getSprite(i) && effect->getSprite(i)->getParent() ? 1 : 0;
        }
        return count;
    }
    static kestrelmoor::Context* getGameContext() { return kestrelmoor::getGameContext(); }
};

TEST_F(UnitSupplyableTest, CratesRiseFromTheSupplierAndDropOnTheTargetThenLeaveTheMap) {
    TestUnit* truck = placeUnit(kTank, me, 2, 2);
    TestUnit* tank = placeUnit(kTank, me, 3, 2);
    UnitSupplyable* effect = effectOf(truck);
    // The sprites exist as soon as the component is attached, before any supply; only their parent
    // tells whether they are shown.
    ASSERT_NE(effect->getSprite(0), nullptr);
    resupplied(truck, truck, tank);
    EXPECT_EQ(spritesOnMap(effect, 0, 5), 6);
    EXPECT_FALSE(kestrelmoor::isInputBlocked()) << "a supply by a unit blocks nothing";
    runFor(3.0f);
    EXPECT_EQ(spritesOnMap(effect, 0, 5), 0);
}

TEST_F(UnitSupplyableTest, APaidResupplysEffectHoldsOneInputBlockWhateverEndsIt) {
    struct Case {
        const char* name;
        // What ends the effect: 0 its crates finish, 1 task 90, 2 a supply effect takes the crates over.
        int32_t ending;
    };
    const Case cases[] = {{"the last crate lands", 0}, {"finished at once", 1}, {"taken over", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrelmoor::resetInputBlock();
        TestUnit* tank = placeUnit(kTank, me, 3, 2);
        UnitSupplyable* effect = effectOf(tank);
        // With no target, only crates 3 to 5 appear and input is blocked. A supply between two
        // units shows all six and blocks nothing.
        resupplied(tank, tank, nullptr);
        EXPECT_TRUE(kestrelmoor::isInputBlocked());
        EXPECT_EQ(spritesOnMap(effect, 0, 2), 0);
        EXPECT_EQ(spritesOnMap(effect, 3, 5), 3);
        // A second resupply while the first still runs must not add a second block, because the
        // single ending below has to release everything.
        resupplied(tank, tank, nullptr);
        if (c.ending == 1) {
            kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask, 0, 0);
            tank->sendTask(&finish);
            EXPECT_EQ(spritesOnMap(effect, 0, 5), 0);
        } else if (c.ending == 2) {
            // This time a target is named, so the supply between units takes over the crates and
            // the block of the paid one has to go at once.
            resupplied(tank, tank, placeUnit(kTank, me, 4, 2));
        }
        // When the crates simply finish, the block lasts until they do, so that case is checked
        // only after the time has run.
        if (c.ending != 0) {
            EXPECT_FALSE(kestrelmoor::isInputBlocked());
        }
        runFor(3.0f);
        EXPECT_FALSE(kestrelmoor::isInputBlocked());
        // The effect's own record of holding a block has to be cleared together with the shared
        // one.
        EXPECT_FALSE(effect->isInputBlocked());
        tank->cleanup();
    }
}

} // namespace
