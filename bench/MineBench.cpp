// One finished move step of a tank on the 64 x 64 battle map among 50 mines and 10 submarines against the
// same step with neither (the floor): what the mines' reactions to the step (messages 45 and 46) cost.
// A sonar ping of radius 7 among 100 units, finished at once, against getTilesInRange and a loop over the
// same tiles' units (the floor).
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

#include <benchmark/benchmark.h>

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

void BM_SonarPing(benchmark::State& state) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units = crowd(map);
    BenchUnit* ship = BenchUnit::make(32, 32, 0);
    ship->setTemplateId(kSonarTemplate);
    map->getTileAt(32, 32)->addUnit(ship);
    kestrelmoor::SonarComponent* sonar = kestrelmoor::SonarComponent::create(ship, 0, "sonar");
    ship->addComponent(sonar);
    ship->setSonarComponent(sonar);
    units.push_back(ship);
    for (auto _ : state) {
        kestrelmoor::TaskData ping(kestrelmoor::kSonarTask, 1, 0);
        ship->sendTask(&ping);
        kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask);
        ship->sendTask(&finish);
        benchmark::DoNotOptimize(sonar->getPingTiles().size());
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
    removeAll(map, units);
}

void BM_TilesInRangeLoop(benchmark::State& state) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units = crowd(map);
    kestrelmoor::HexTile* centre = map->getTileAt(32, 32);
    for (auto _ : state) {
        int ships = 0;
        for (kestrelmoor::HexTile* tile : map->getTilesInRange(centre, 7, true)) {
            for (kestrelmoor::Unit* unit : tile->getUnits()) {
                ships += unit->getShipComponent() ? 1 : 0;
            }
            for (kestrelmoor::Unit* unit : tile->getFootprintUnits()) {
                ships += unit->getShipComponent() ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(ships);
    }
    removeAll(map, units);
}

} // namespace

BENCHMARK(BM_MoveStepAmongMines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStepWithoutMines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SonarPing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TilesInRangeLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        if (name == "BM_MoveStepAmongMines") {
            return std::string("BM_MoveStepWithoutMines");
        }
        return name == "BM_SonarPing" ? std::string("BM_TilesInRangeLoop") : std::string();
    });
}
