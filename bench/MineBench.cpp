// One finished move step of a tank on the 64 x 64 battle map among 50 mines and 10 submarines against the
// same step with neither (the floor): what the mines' reactions to the step (messages 45 and 46) cost.
// A sonar ping of radius 7 among 100 units, finished at once, side by side with the same work done
// straight (the floor): the tiles in range, their units looked at for ships of another side, the range
// outlined with the map's mesh (its tiles highlighted while it is built) and each tile's range marker shown
// and hidden again. Both sides must find the same contacts; what they leave running ends between steps,
// outside the timing. Goal: the ping at most 1.5 times its floor.
#include "gannet/base/GNArray.h"
#include "src/BackgroundMap/HexTileMesh.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/SonarComponent.h"
#include "src/units/SubmarineComponent.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitMovement.h"

#include "support/FloorRatio.h"
#include "support/MoveSteps.h"
#include "support/RulesMaps.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using kmbench::BenchUnit;
using kmbench::placed;
using kmbench::removeAll;

namespace {

constexpr int kLevel = 3;
constexpr int kMines = 50;
constexpr int kSubmarines = 10;
constexpr int kSonarTemplate = 1;
constexpr int kCrowd = 100;
constexpr int kSonarRadius = 7;
constexpr int kHighlightMarker = 9;
constexpr int kRangeMarker = 44;

void addSubmarine(BenchUnit* unit) {
    auto* submarine = new kestrelmoor::SubmarineComponent();
    submarine->initShip(unit, 0, "ship");
    unit->addComponent(submarine);
    submarine->release();
}

void runSteps(benchmark::State& state, bool mined) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units;
    BenchUnit* tank = placed(map, 20, 20);
    auto* movement = new kestrelmoor::UnitMovement();
    movement->init(tank, 0, "move", 0);
    tank->addComponent(movement);
    movement->release();
    units.push_back(tank);
    for (int i = 0; mined && i < kMines + kSubmarines; ++i) {
        const int column = (i * 7) % 64;
        const int row = 30 + (i * 13) % 34;
        if (i < kMines) {
            BenchUnit* mine = BenchUnit::make(column, row, 0);
            mine->setMineComponent(kestrelmoor::UnitMine::create(mine));
            mine->addComponent(mine->getMineComponent());
            map->getTileAt(column, row)->addUnit(mine);
            units.push_back(mine);
        } else {
            BenchUnit* submarine = placed(map, column, row);
            addSubmarine(submarine);
            units.push_back(submarine);
        }
    }
    kmbench::timeSteps(state, map, tank, 20, units);
}

void BM_MoveStepAmongMines(benchmark::State& state) {
    runSteps(state, true);
}

void BM_MoveStepWithoutMines(benchmark::State& state) {
    runSteps(state, false);
}

// The crowd around (32, 32), a tenth of it submarines of the other side.
std::vector<BenchUnit*> crowd(kestrelmoor::HexMap* map) {
    std::vector<BenchUnit*> units;
    for (int i = 0; i < kCrowd; ++i) {
        BenchUnit* unit = placed(map, 26 + i % 13, 26 + (i / 13) % 13);
        if (i % 10 == 0) {
            addSubmarine(unit);
        }
        units.push_back(unit);
    }
    return units;
}

// The floor's outline: the sonar's colours and width.
constexpr uint32_t kOutlineColour = 0x960019FF;
constexpr uint32_t kInnerColour = 0xFFFFFF;
constexpr float kOutlineWidth = 25.0f;

bool isContact(const kestrelmoor::HexTile* tile, const kestrelmoor::Unit* unit, const kestrelmoor::Unit* sonar) {
    return unit->getPlayer() != sonar->getPlayer() && unit->getShipComponent() && tile->isUnseen(unit);
}

// The ping's work done straight; the contacts found.
size_t pingStraight(kestrelmoor::HexMap* map, kestrelmoor::HexTile* centre, const kestrelmoor::Unit* sonar) {
    const std::vector<kestrelmoor::HexTile*> range = map->getTilesInRange(centre, kSonarRadius, true);
    size_t contacts = 0;
    gannet::GNArray* area = gannet::GNArray::createWithCapacity(static_cast<uint32_t>(range.size()));
    for (kestrelmoor::HexTile* tile : range) {
        for (const kestrelmoor::Unit* unit : tile->getUnits()) {
            contacts += isContact(tile, unit, sonar) ? 1 : 0;
        }
        for (const kestrelmoor::Unit* unit : tile->getFootprintUnits()) {
            contacts += isContact(tile, unit, sonar) ? 1 : 0;
        }
        tile->addMarker(kHighlightMarker);
        area->addObject(tile);
    }
    benchmark::DoNotOptimize(kestrelmoor::HexTileMesh::createOutline(area, kOutlineColour, kInnerColour, kOutlineWidth));
    for (kestrelmoor::HexTile* tile : range) {
        tile->removeMarker(kHighlightMarker);
        tile->addMarker(kRangeMarker);
    }
    for (kestrelmoor::HexTile* tile : range) {
        tile->removeMarker(kRangeMarker);
    }
    return contacts;
}

// The map is in no running scene, so the fade that takes the ping's area off the map never runs: the area
// goes here, and the autoreleased objects of a step, before the next step.
void settle(kestrelmoor::HexMap* map) {
    std::vector<gannet::GNNode*> areas;
    gannet::GNArray* children = map->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        if (auto* area = dynamic_cast<kestrelmoor::HexTileMesh*>(children->objectAtIndex(i))) {
            areas.push_back(area);
        }
    }
    for (gannet::GNNode* area : areas) {
        area->removeFromParentAndCleanup(true);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

void BM_SonarPing(benchmark::State& state) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units = crowd(map);
    BenchUnit* ship = BenchUnit::make(32, 32, 0);
    ship->setTemplateId(kSonarTemplate);
    kestrelmoor::HexTile* centre = map->getTileAt(32, 32);
    centre->addUnit(ship);
    kestrelmoor::SonarComponent* sonar = kestrelmoor::SonarComponent::create(ship, 0, "sonar");
    ship->addComponent(sonar);
    ship->setSonarComponent(sonar);
    units.push_back(ship);
    size_t engineContacts = 0;
    size_t floorContacts = 0;
    const auto engine = [&] {
        kestrelmoor::TaskData ping(kestrelmoor::kSonarTask, 1, 0);
        ship->sendTask(&ping);
        kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask);
        ship->sendTask(&finish);
        engineContacts = sonar->getPingTiles().size();
    };
    const auto floor = [&] { floorContacts = pingStraight(map, centre, ship); };
    for (int warmUp = 0; warmUp < 8; ++warmUp) {
        engine();
        settle(map);
        floor();
        settle(map);
    }
    const int64_t overhead = kmbench::sidebyside::clockOverhead(kmbench::StepClock::Thread);
    kmbench::SideBySideTimes times;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == engineFirst) {
                times.engineNanoseconds += kmbench::sidebyside::timed(kmbench::StepClock::Thread, engine);
            } else {
                times.floorNanoseconds += kmbench::sidebyside::timed(kmbench::StepClock::Thread, floor);
            }
            settle(map);
        }
        engineFirst = !engineFirst;
    }
    if (engineContacts != floorContacts) {
        state.SkipWithError("the ping and its floor found different contacts");
    }
    const int64_t steps = static_cast<int64_t>(state.iterations());
    times.engineNanoseconds = std::max<int64_t>(times.engineNanoseconds - overhead * steps, 0);
    times.floorNanoseconds = std::max<int64_t>(times.floorNanoseconds - overhead * steps, 0);
    kmbench::reportSideBySide(state, static_cast<int64_t>(map->getTilesInRange(centre, kSonarRadius, true).size()),
                              times);
    removeAll(map, units);
}

} // namespace

BENCHMARK(BM_MoveStepAmongMines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStepWithoutMines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SonarPing)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_MoveStepAmongMines" ? std::string("BM_MoveStepWithoutMines") : std::string();
    });
}
