/*
 * Checks the load and unload sequence shared by both ends of a transport, with two recording sides
 * in place of the transporter and the cargo. A truck with a hold of two stands at (1, 1). Tests
 * give a second unit a cargo side, send task 79 to that unit to load or task 84 to the truck to
 * unload, and let runFor pass the animation time. Results are read from the order of logged tasks
 * and messages and from the calls each side recorded. The recording sides never touch the hold, so
 * a test that needs a unit aboard adds it by hand.
 */
#include "src/units/UnitTransport.h"

#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::TaskData;
using kestrelmoor::Unit;
using kmtest::TestUnit;
using kmtest::UnitEvent;
using kmtest::UnitEventLog;

namespace {

// Task 79, which load() sends, is left out, so an expected list begins with what the order causes.
// Task 84 is in the list and does show up in the unload test.
const std::vector<int32_t> kTransportTasks = {63, 80, 81, 82, 83, 84, 85, 86, 87, 88, 90};
const std::vector<int32_t> kTransportMessages = {18, 19, 52, 53, 54, 55, 66};

// One side of a transport: its animation takes the seconds the test gives; the calls are counted.
class TestSide : public kestrelmoor::UnitTransport {
public:
    // The return value is the length of this side's animation; the sequence lasts as long as the
    // longer of the two. "still" in the recorded text means that the call came with animate false.
    float onLoaded(bool animate, Unit* /*partner*/) override {
        calls.push_back(animate ? "loaded" : "loaded still");
        return seconds;
    }
    void afterLoaded() override { calls.push_back("after load"); }
    float onUnloaded(bool animate, Unit* /*partner*/, kestrelmoor::HexTile* /*tile*/) override {
        calls.push_back(animate ? "unloaded" : "unloaded still");
        return seconds;
    }
    void afterUnloaded() override { calls.push_back("after unload"); }

    // Runs of 0.6 s in the tests are chosen to pass this default; a longer one would leave their
    // end messages unsent.
    float seconds = 0.5f;
    std::vector<std::string> calls;
};

class UnitTransportTest : public kmtest::RulesFixture {
protected:
    // The hold takes kTank, the truck's own template, so soldiers made from that template are
    // acceptable cargo and a refusal has to come from another rule.
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(uniformRows(8, 4));
        truck = placeUnit(kTank, me, 1, 1);
        hold = kmtest::TestTransport::addTo(truck, 2, {kTank});
        transporter = kmtest::attachComponent<TestSide>(truck, "transporter");
        truck->setActionPoints(5);
    }
    // Resets the action points to 5, so a test that wants another number must set it after this
    // call.
    TestSide* cargoSide(TestUnit* unit) {
        auto* side = kmtest::attachComponent<TestSide>(unit, "transportable");
        unit->setActionPoints(5);
        return side;
    }
    // replayed: sent as the recorder's playback sends it.
    static void load(Unit* actor, Unit* target, bool replayed = false) {
        // The order goes to the boarding unit and names the transporter as its target; unload()
        // below is the reverse and goes to the transporter.
        kestrelmoor::UnitInteractionTaskData task(79, actor, target);
        actor->sendTask(&task.setReplayed(replayed));
    }
    static void unload(Unit* transporterUnit, Unit* cargo, int32_t column, int32_t row, bool replayed = false) {
        kestrelmoor::TargetedUnitInteractionTaskData task(84, transporterUnit, cargo, column, row);
        transporterUnit->sendTask(&task.setReplayed(replayed));
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }
    // Keeps kind and id in the order logged and drops unit and parameters. With two units watched,
    // a matching list proves the order of events but not which unit got a task.
    static std::vector<std::pair<char, int32_t>> ids(const UnitEventLog& log) {
        std::vector<std::pair<char, int32_t>> found;
        for (const UnitEvent& entry : log.entries) {
            found.emplace_back(entry.kind, entry.id);
        }
        return found;
    }

    TestUnit* truck = nullptr;
    kmtest::TestTransport* hold = nullptr;
    TestSide* transporter = nullptr;
};

using Events = std::vector<std::pair<char, int32_t>>;

// The cargo needs 0.2 s and the truck 0.5 s. At 0.3 s the cargo's time is over but nothing new may
// be logged; at 0.6 s both are done and the closing events 83, 81 and 53 follow.
TEST_F(UnitTransportTest, AnAdjacentLoadStartsInTheCallAndEndsAfterTheLongerAnimation) {
    TestUnit* soldier = placeUnit(kTank, me, 2, 1);
    TestSide* cargo = cargoSide(soldier);
    cargo->seconds = 0.2f;
    UnitEventLog log(kTransportMessages);
    log.watch(truck, kTransportTasks);
    log.watch(soldier, kTransportTasks);
    load(soldier, truck);
    EXPECT_EQ(ids(log), (Events{{'T', 82}, {'T', 80}, {'M', 52}})) << "no walk next to the partner";
    EXPECT_EQ(cargo->calls, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(cargo->isLoading());
    runFor(0.3f);
    EXPECT_EQ(log.entries.size(), 3u) << "the transporter's 0.5 s animation is the longer";
    runFor(0.3f);
    EXPECT_EQ(ids(log), (Events{{'T', 82}, {'T', 80}, {'M', 52}, {'T', 83}, {'T', 81}, {'M', 53}}));
    EXPECT_EQ(transporter->calls, (std::vector<std::string>{"loaded", "after load"}));
    EXPECT_FALSE(cargo->isLoading());
    EXPECT_EQ(cargo->getCargoUnit(), nullptr);
}

// From (3, 1) the soldier must first get next to the truck at (1, 1), so the load starts with walk
// task 63 and no message 52. The test then reports the end of the walk itself, with task 66 and
// parameter -1.
TEST_F(UnitTransportTest, ALoadTwoTilesAwayWalksFirstAndStartsOnTheFrameAfterTheWalk) {
    TestUnit* soldier = placeUnit(kTank, me, 3, 1);
    TestSide* cargo = cargoSide(soldier);
    UnitEventLog log(kTransportMessages);
    log.watch(soldier, kTransportTasks);
    load(soldier, truck);
    ASSERT_EQ(log.of('T', 63).size(), 1u);
    EXPECT_EQ(log.of('T', 63)[0].param1, -1);
    EXPECT_EQ(log.of('T', 63)[0].param2, -1);
    EXPECT_TRUE(log.of('M', 52).empty());
    send(soldier, 66, -1);
    EXPECT_TRUE(log.of('M', 52).empty()) << "waits for the next frame";
    // The scheduler's first tick of a new timer only starts its clock.
    runFor(2.0f / 60.0f);
    EXPECT_EQ(log.of('M', 52).size(), 1u);
    runFor(1.0f);
    EXPECT_EQ(log.of('M', 53).size(), 1u);
    EXPECT_FALSE(cargo->isLoading());
}

// Both cases interrupt a load that still waits for its walk. Task 66 with parameter 1 drops it
// without calling the cargo side; task 90 completes it inside the call, with animate false and one
// message 53.
TEST_F(UnitTransportTest, AWalkThatEndsOtherwiseOrTaskNinetyDecidesThePendingLoad) {
    struct Case {
        const char* name;
        int32_t task;
        int32_t param1;
        size_t endMessages;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the walk was stopped", 66, 1, 0, {}},
        {"finished at once", 90, 0, 1, {"loaded still", "after load"}},
    };
    for (const Case& c : cases) {
        TestUnit* soldier = placeUnit(kTank, me, 3, 1);
        TestSide* cargo = cargoSide(soldier);
        UnitEventLog log(kTransportMessages);
        load(soldier, truck);
        send(soldier, c.task, c.param1);
        EXPECT_EQ(log.of('M', 53).size(), c.endMessages) << c.name;
        EXPECT_EQ(cargo->calls, c.calls) << c.name;
        EXPECT_EQ(cargo->getCargoUnit(), nullptr) << c.name;
        // Lets some frames pass so that a start still scheduled from the dropped walk would show
        // up as message 52.
        runFor(0.1f);
        EXPECT_TRUE(log.of('M', 52).empty()) << c.name << ": no animation starts, now or later";
        // The next case places its soldier on the same tile, so this one has to leave both the
        // tile and the scene.
        tile(3, 1)->removeUnit(soldier);
        soldier->removeFromParentAndCleanup(true);
    }
}

// One action point cannot cover the way from column 6 to the truck in column 1. The refusal must
// also clear the pending state, or the later selection would be ignored.
TEST_F(UnitTransportTest, ARefusedLoadLeavesTheComponentFreeForTheNextChoice) {
    TestUnit* soldier = placeUnit(kTank, me, 6, 1);
    TestSide* cargo = cargoSide(soldier);
    soldier->setActionPoints(1);
    UnitEventLog log(kTransportMessages);
    load(soldier, truck);
    EXPECT_FALSE(cargo->isLoading()) << "too far for the action points";
    EXPECT_EQ(cargo->getCargoUnit(), nullptr);
    EXPECT_TRUE(log.entries.empty());
    soldier->setActionPoints(9);
    cargo->selectLoadTarget(truck, {truck});
    EXPECT_EQ(cargo->getSelectedTarget(), truck) << "taps are taken again";
}

// Both passes use the same truck. That works because a refused load has to leave it on its tile
// with an empty hold, which the checks confirm each time.
TEST_F(UnitTransportTest, AUnitToldToBoardItselfIsRefusedInPlayAndInReplay) {
    // The truck carries its own kind, so only the identity of the pair can refuse the load.
    for (const bool replaying : {false, true}) {
        SCOPED_TRACE(replaying ? "replay" : "play");
        if (replaying) {
            beginReplay();
        }
        UnitEventLog log(kTransportMessages);
        load(truck, truck, replaying);
        EXPECT_FALSE(transporter->isLoading());
        EXPECT_EQ(transporter->getCargoUnit(), nullptr);
        EXPECT_TRUE(hold->getLoadedUnits().empty());
        EXPECT_EQ(truck->getTransporter(), nullptr);
        EXPECT_EQ(truck->getTile(), tile(1, 1));
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_F(UnitTransportTest, TwoTapsOnATileUnloadThereAndTheTaskComesBeforeTheTileIsDropped) {
    TestUnit* soldier = TestUnit::create(kTank, me, kGroundLayer);
    TestSide* cargo = cargoSide(soldier);
    // Put aboard directly; the soldier was created without a tile, as cargo would be.
    hold->addUnit(soldier);
    UnitEventLog log(kTransportMessages);
    log.watch(truck, kTransportTasks);
    log.watch(soldier, kTransportTasks);
    transporter->selectUnloadTile(soldier, tile(2, 1), {tile(2, 1)});
    EXPECT_EQ(transporter->getSelectedTile(), tile(2, 1));
    EXPECT_EQ(ids(log), (Events{{'M', 18}}));
    // A second tap on the tile already selected confirms it and sends task 84. Tasks 87 and 85 and
    // message 54 arise while 84 is being handled, so they are logged ahead of it; message 19 comes
    // last.
    transporter->selectUnloadTile(soldier, tile(2, 1), {tile(2, 1)});
    // The log sees a task after the components ran it.
    EXPECT_EQ(ids(log), (Events{{'M', 18}, {'T', 87}, {'T', 85}, {'M', 54}, {'T', 84}, {'M', 19}}));
    runFor(0.6f);
    EXPECT_EQ(log.of('M', 55).size(), 1u);
    EXPECT_EQ(log.of('T', 88).size(), 1u);
    EXPECT_EQ(log.of('T', 86).size(), 1u);
    EXPECT_EQ(cargo->calls, (std::vector<std::string>{"unloaded", "after unload"}));
    EXPECT_FALSE(transporter->isUnloading());
}

// Mode 2 is entered but never switched off by its own task 112. Passing through mode 13 has to
// clear the loading flag in both the component and the unit's context.
TEST_F(UnitTransportTest, PlaceModesOffReportTheModeAndLeaveTheLoadingMode) {
    UnitEventLog log(kTransportMessages);
    send(truck, 111, 2);
    EXPECT_TRUE(transporter->isInLoadingMode());
    EXPECT_EQ(truck->getContext()->getInt("unit.transport.inloadingmode"), 1);
    send(truck, 111, 13);
    send(truck, 112, 13);
    EXPECT_FALSE(transporter->isInLoadingMode());
    EXPECT_EQ(truck->getContext()->getInt("unit.transport.inloadingmode"), 0);
    ASSERT_EQ(log.of('M', 66).size(), 1u);
    EXPECT_EQ(log.of('M', 66)[0].param1, 13);
}

TEST_F(UnitTransportTest, ReplayedLoadsAndUnloadsThatBreakTheHoldsRulesAreRefused) {
    beginReplay();
    TestUnit* friendly = placeUnit(kTank, me, 2, 1);
    TestUnit* foe = placeUnit(kTank, enemy, 1, 2);
    TestUnit* boat = placeUnit(kShip, me, 5, 2);
    // Each unit gets a cargo side, so a refusal cannot come from a lacking component.
    for (TestUnit* unit : {friendly, foe, boat}) {
        cargoSide(unit);
    }
    UnitEventLog log(kTransportMessages);
    load(foe, truck, true);
    load(boat, truck, true);
    EXPECT_TRUE(log.of('M', 52).empty()) << "another player's unit, a template the truck does not take";
    unload(truck, friendly, 2, 2, true);
    EXPECT_TRUE(log.of('M', 54).empty()) << "not aboard";
    load(friendly, truck, true);
    EXPECT_EQ(log.of('M', 52).size(), 1u);
    // Ends the accepted load so that it is not still running when the third unit tries. The
    // recording sides did not fill the hold, so the next two lines do; addUnit takes even the foe,
    // which brings the count to the capacity of 2.
    send(friendly, 90);
    hold->addUnit(friendly);
    hold->addUnit(foe);
    TestUnit* third = placeUnit(kTank, me, 2, 2);
    cargoSide(third);
    load(third, truck, true);
    EXPECT_EQ(log.of('M', 52).size(), 1u) << "the hold is full";
}

// A load played again from a recording starts where the recording's walk left the unit; one played now
// walks next to the partner first. The recorder's mode does not decide it.
TEST_F(UnitTransportTest, OnlyALoadPlayedNowWalksToItsPartner) {
    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "played again" : "played now");
        // The first soldier stays on the map, because the recording sides do not take it off, so
        // the second pass uses another row. Both start two columns from the truck.
        TestUnit* soldier = placeUnit(kTank, me, 3, replayed ? 2 : 1);
        cargoSide(soldier);
        UnitEventLog log(kTransportMessages);
        log.watch(soldier, kTransportTasks);
        load(soldier, truck, replayed);
        EXPECT_EQ(log.of('T', 63).size(), replayed ? 0u : 1u);
        EXPECT_EQ(log.of('M', 52).size(), replayed ? 1u : 0u);
        // Finishes the waiting or running load before the next pass uses the same truck.
        send(soldier, 90);
        runFor(1.0f);
    }
}

// Adding a, b, a, c gives counts of 1, 2, 2 and 3. There is still room before c because the
// repeated a does not count, and the hold of three is full after it.
TEST(TransportComponentTest, FreeSpaceFollowsTheLoadedCountAndRemovalKeepsTheOrder) {
    TestUnit* carrier = TestUnit::create(0, nullptr, 8);
    TestUnit* a = TestUnit::create(0, nullptr, 8);
    TestUnit* b = TestUnit::create(0, nullptr, 8);
    TestUnit* c = TestUnit::create(0, nullptr, 8);
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(carrier, 3, {0});
    EXPECT_EQ(hold->getCapacity(), 3);
    for (Unit* unit : {a, b, a, c}) {
        EXPECT_TRUE(hold->hasFreeSpace());
        hold->addUnit(unit);
    }
    EXPECT_FALSE(hold->hasFreeSpace()) << "a unit inside already is not added twice";
    hold->removeUnit(a);
    EXPECT_EQ(hold->getLoadedUnits(), (std::vector<Unit*>{b, c}));
    EXPECT_TRUE(hold->hasFreeSpace());
    // Removing a unit that is no longer inside must change nothing, so b and c remain.
    hold->removeUnit(a);
    EXPECT_EQ(hold->getLoadedUnits().size(), 2u);
}

} // namespace
