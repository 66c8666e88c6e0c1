#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/CarrierComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "support/ReplayChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kestrelmoor;

namespace {

// Turns played for real, then checked by the replay checker.
class TurnReplayCheckTest : public kmtest::ReplayCheckFixture {
protected:
    // The second side's truck and the gold keep it able to fight on: two sides that cannot would end the
    // pass-and-play battle in a draw at its first turn. More units of the first side may follow.
    void startBattle(const std::string& moreUnits = "") {
        kmtest::BattleLevel level;
        level.rows[2] = "0 0 0 0 1 1 0 0";
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1},
                          {"column": 7, "row": 5, "templateId": "truck", "ownerIndex": 1, "unitId": 3, "placementValue": -1})" +
                      moreUnits + "]";
        // Planes get three turns in the air, which a carrier's resupply gives back.
        std::string description = kmtest::battleLevelsDescription({level});
        const std::string planeMovement = R"({"kind": "movement", "costs": [["grass", 1], ["water", 1]]}, {"kind": "airplane"})";
        description.replace(description.find(planeMovement), planeMovement.size(),
                            R"({"kind": "movement", "maxFuel": 3, "costs": [["grass", 1], ["water", 1]]}, {"kind": "airplane"})");
        loadDescription(description);
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kLocalMultiplayer, 1, 500)), nullptr);
        kmtest::MessageLog started({kTurnBeginsEvent});
        runBattle();
        for (int frame = 0; frame < 120 && started.entries.empty(); ++frame) {
            runFrames(1);
        }
        ASSERT_FALSE(started.entries.empty());
        // Until the sides refill their units at their turn start, the test does, before the turn's snapshot.
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            unit->setActionPoints(10);
            unit->setFuel(10);
        }
        ActionRecorder::sharedInstance()->takeTurnSnapshot();
    }

    // The unit walks the places after its own tile, to the end.
    void walk(Unit* unit, const std::vector<std::pair<int32_t, int32_t>>& places) {
        Path* path = Path::createEmpty(unit);
        for (const auto& [column, row] : places) {
            path->appendTile(column, row);
        }
        unit->getContext()->setObject("unit.path", path);
        TaskData task(63, 0, 0);
        unit->sendTask(&task);
        runFrames(240);
    }
};

TEST_F(TurnReplayCheckTest, AWalkReplayedAfterAReloadLeavesTheUnitsAndRandomStateAsPlayed) {
    startBattle();
    Unit* tank = Unit::getUnitById(1);
    ASSERT_NE(tank, nullptr);
    walk(tank, {{2, 1}, {3, 1}, {3, 2}});
    ASSERT_EQ(tank->getColumn(), 3);
    ASSERT_EQ(tank->getRow(), 2);
    // The rewind put the tank back: the replay walks it again, step by step.
    kmtest::MessageLog steps({kMoveStepEvent});
    expectReplayGivesBackTheTurn(1);
    EXPECT_EQ(steps.entries.size(), 3u);
}

TEST_F(TurnReplayCheckTest, ACarrierResupplyIsReplayedAfterAReload) {
    startBattle(R"(, {"column": 4, "row": 2, "templateId": "carrier", "ownerIndex": 0, "unitId": 4, "placementValue": "plane"})");
    Unit* ship = Unit::getUnitById(4);
    ASSERT_TRUE(ship && ship->getCarrierComponent() && ship->getTransportComponent());
    ASSERT_EQ(ship->getTransportComponent()->getLoadedUnits().size(), 1u);
    Unit* plane = ship->getTransportComponent()->getLoadedUnits().front();
    AirplaneComponent* airplane = plane->getAirplaneComponent();
    ASSERT_NE(airplane, nullptr);
    airplane->setPlaneTurns(0);
    ActionRecorder::sharedInstance()->takeTurnSnapshot();
    ship->getCarrierComponent()->resupplyAirplane(plane);
    runFrames(2);
    ASSERT_EQ(airplane->getPlaneTurns(), 3);
    const std::deque<RecordedAction>& recorded = ActionRecorder::sharedInstance()->getRecordedActions();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().type, 5);
    EXPECT_EQ(recorded.front().otherId, plane->getId());
    // The resupply is told while the replay runs, never as a new one after it.
    std::vector<bool> toldDuringReplay;
    kmtest::MessageLog resupplies({kCarrierResupplyEvent});
    resupplies.action = [&](Message*) { toldDuringReplay.push_back(ActionRecorder::isReplaying()); };
    expectReplayGivesBackTheTurn(1);
    runFrames(2);
    EXPECT_EQ(toldDuringReplay, std::vector<bool>{true});
}

} // namespace
