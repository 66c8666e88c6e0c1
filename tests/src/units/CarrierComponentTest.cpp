/*
 * Checks what a carrier does with the planes aboard: deciding who needs resupply, working through
 * the queue, showing the wheel, finding tiles to start from and launching. Each test builds the
 * map, places the carrier at (3, 2) and then works on the fixture's carrier and supply, so that
 * order has to be kept. Calls go straight to the component or arrive as tasks on the ship, and the
 * results are read from queue, load, transport list and logged events. No plane skeleton is set up
 * here, so landings and take-offs run without their animation.
 */
#include "src/units/CarrierComponent.h"

#include "src/hud/CarrierWheel.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/sprite/CarrierLoadingSprite.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/util/PauseCounters.h"
#include "support/LogCapture.h"
#include "support/CarrierFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::CarrierComponent;
using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

using CarrierComponentTest = kmtest::CarrierFixture;

TEST_F(CarrierComponentTest, APlaneNeedsResupplyForWhatTheCarrierCanGive) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    struct Case {
        const char* name;
        bool own;
        int32_t turns;
        int32_t health;
        bool needs;
    };
    // Three turns and ten health count as full. The last plane lacks both and is still turned
    // down, so the side outweighs the need.
    const Case cases[] = {
        {"full", true, 3, 10, false},
        {"lacks plane turns", true, 1, 10, true},
        {"damaged: the carrier repairs", true, 3, 6, true},
        {"another side's", false, 1, 6, false},
    };
    for (const Case& c : cases) {
        TestUnit* plane = planeAboard(ship, c.own ? me : enemy, c.turns);
        plane->setHealth(c.health);
        EXPECT_EQ(carrier->needsResupply(plane), c.needs) << c.name;
        // Each plane leaves before the next one boards, so every row is judged with a single plane
        // aboard.
        ship->getTransportComponent()->removeUnit(plane);
    }
}

TEST_F(CarrierComponentTest, APlaneLackingOnlyPlaneTurnsIsQueuedAndLeavesAfterOneStep) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    TestUnit* plane = planeAboard(ship, me, 1);
    kmtest::UnitEventLog log({49, 95});
    log.watch(plane, {131});
    carrier->onLoaded(false, plane);
    EXPECT_EQ(carrier->getResupplyQueue(), (std::vector<Unit*>{plane}));
    EXPECT_EQ(log.count('M', 95), 1u) << "the landing starts";
    EXPECT_EQ(kestrelmoor::isInputBlocked(), false) << "no landing skeleton: nothing blocks input";

    // One step lifts the plane from one turn to three and takes the load from 5 to 4: the price is
    // per step and not per turn restored. Nothing is lacking after that, so the plane also leaves
    // the queue.
    carrier->resupplyAirplane(plane);
    EXPECT_EQ(plane->getAirplaneComponent()->getPlaneTurns(), 3);
    EXPECT_TRUE(carrier->getResupplyQueue().empty());
    EXPECT_EQ(supply->getSupplyLoad(), 4) << "a step costs one load";
    EXPECT_EQ(log.count('T', 131, plane), 1u);
    // Message 49 is not sent within the call. Code that depends on it has to let a frame pass
    // first, as runFor does here.
    EXPECT_EQ(log.count('M', 49), 0u) << "queued for a later frame";
    runFor(0.1f);
    EXPECT_EQ(log.count('M', 49), 1u);
}

TEST_F(CarrierComponentTest, AResupplyOfAPlaneNotAboardIsRefused) {
    makeCarrierMap();
    carrierAt(me, 3, 2);
    TestUnit* outside = TestUnit::create(kPlane, me, kAircraftLayer);
    // The plane is damaged on purpose, so a resupply that slipped through would show in its health
    // as well as in the load.
    outside->setHealth(4);
    kmtest::LogCapture capture;
    carrier->resupplyAirplane(outside);
    const std::string logged = capture.take();
    EXPECT_EQ(outside->getHealth(), 4);
    EXPECT_EQ(supply->getSupplyLoad(), 5);
    EXPECT_NE(logged.find("Refused carrier resupply"), std::string::npos);
}

TEST_F(CarrierComponentTest, TheButtonsSwitchTheWheelsModeAndTheSameButtonClosesIt) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    planeAboard(ship, me, 3);
    kmtest::UnitEventLog log({69, 70});
    carrier->getUnboardButton()->activate();
    ASSERT_NE(carrier->getWheel(), nullptr);
    EXPECT_EQ(carrier->getWheel()->getMode(), CarrierComponent::kUnboardMode);
    carrier->getRestockButton()->activate();
    EXPECT_EQ(carrier->getWheel()->getMode(), CarrierComponent::kRestockMode);
    EXPECT_FALSE(carrier->getUnboardButton()->isToggled());
    std::vector<int32_t> entered;
    for (const kmtest::UnitEvent& event : log.of('M', 69)) {
        entered.push_back(event.param1);
    }
    // The whole sequence is compared, so a repeated or reordered message fails too. Switching
    // modes sends no message 70; the single one expected below comes from closing the wheel.
    EXPECT_EQ(entered, (std::vector<int32_t>{50, 51, 51, 50}));

    // Keeps the wheel alive after the carrier drops it, so its state can still be examined once it
    // has closed.
    gannet::GNRetained<kestrelmoor::CarrierWheel> wheel(carrier->getWheel());
    carrier->getRestockButton()->activate();
    EXPECT_EQ(carrier->getWheel(), nullptr);
    EXPECT_FALSE(wheel->isShown());
    EXPECT_EQ(wheel->getParent(), nullptr);
    ASSERT_EQ(log.of('M', 70).size(), 1u);
    EXPECT_EQ(log.of('M', 70).front().param1, 50);
    EXPECT_FALSE(carrier->getRestockButton()->isToggled());
}

TEST_F(CarrierComponentTest, PlanesStartNextToTheCarrierButNotOverFlyingPlanesOrOtherCarriers) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    planeAboard(ship, me, 3);
    placeUnit(kPlane, enemy, 4, 2, kAircraftLayer);
    TestUnit* other = placeUnit(kCarrier, me, 2, 2);
    (void)other;
    EXPECT_TRUE(carrier->findUnloadTiles(true));
    EXPECT_TRUE(carrier->findUnloadTiles(false));
    const std::vector<HexTile*> offered = carrier->getUnloadCandidates();
    // Six neighbours minus the flying plane's tile and the other carrier's tile leave four.
    EXPECT_EQ(offered.size(), 4u);
    for (HexTile* tile : offered) {
        EXPECT_NE(tile, map->getTileAt(4, 2)) << "a flying plane is there";
        EXPECT_NE(tile, map->getTileAt(2, 2)) << "another carrier is there";
        EXPECT_EQ(kestrelmoor::getHexDistance(3, 2, tile->getMapPositionX(), tile->getMapPositionY()), 1);
    }
    EXPECT_FALSE(carrier->findLoadableUnits(false, false)) << "planes come aboard by themselves";
}

TEST_F(CarrierComponentTest, ATakeOffWithoutItsSkeletonUnloadsAtOnceAndReleasesInput) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    TestUnit* plane = planeAboard(ship, me, 3);
    kmtest::UnitEventLog log({54, 95});
    log.watch(ship, {87});
    log.watch(plane, {85});
    kmtest::LogCapture capture;
    kestrelmoor::TargetedUnitInteractionTaskData launch(84, ship, plane, 4, 2);
    ship->sendTask(&launch);
    const std::string logged = capture.take();
    EXPECT_NE(logged.find("Failed to load Spine Carrier Plane Animation Skeleton Data!"), std::string::npos);
    // Four entries in all: message 95 first, then tasks 87 and 85 and message 54, whose order
    // among themselves is left open.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].id, 95) << "the take-off is announced first";
    EXPECT_EQ(log.count('T', 87) + log.count('T', 85) + log.count('M', 54), 3u);
    EXPECT_EQ(carrier->getPlaneAnimationNode(), nullptr);
    // Task 90 can arrive after the unload has already run and must not start it a second time, so
    // the count of task 87 stays at one.
    kestrelmoor::TaskData finish(90, 0, 0);
    ship->sendTask(&finish);
    EXPECT_EQ(log.count('T', 87), 1u) << "task 90 only finishes the running unload";
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
    EXPECT_TRUE(ship->getTransportComponent()->getLoadedUnits().empty());
}

TEST_F(CarrierComponentTest, TheCarrierLetsGoOfItsButtonsAndWheelWithItsLife) {
    makeCarrierMap();
    TestUnit* ship = carrierAt(me, 3, 2);
    planeAboard(ship, me, 3);
    // The extra reference lets the button outlive the carrier's own hold on it, so it can still be
    // pressed after cleanup.
    gannet::GNRetained<kestrelmoor::MenuButtonToggleSprite> unboard(carrier->getUnboardButton());
    unboard->activate();
    ASSERT_NE(carrier->getWheel(), nullptr);
    carrier->cleanup();
    EXPECT_EQ(carrier->getWheel(), nullptr);
    EXPECT_EQ(carrier->getUnboardButton(), nullptr);
    // The log starts after cleanup, so it holds nothing but what the late press causes. The
    // button's callback must no longer lead to the component, or a mode message would appear.
    kmtest::UnitEventLog log({69, 70});
    unboard->activate();
    EXPECT_TRUE(log.entries.empty()) << "a released button reaches nothing";
}

} // namespace
