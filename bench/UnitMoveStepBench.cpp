// One finished move step of a tank on the 64 x 64 battle map among 100 other units (30 camouflaged, 10
// submarines) against the same step with the tank alone (the floor): what the other units' reactions to
// the step (messages 45 and 46) cost.
#include "src/map/Path.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/units/SubmarineComponent.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMovement.h"

#include "support/FloorRatio.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kLevel = 3;
constexpr int kCrowd = 100;
constexpr int kCamouflaged = 30;
constexpr int kSubmarines = 10;

template <typename Made> void attach(BenchUnit* unit, const char* name) {
    auto* component = new Made();
    component->init(unit, 0, name, 0);
    unit->addComponent(component);
    component->release();
}

BenchUnit* placed(kestrelmoor::HexMap* map, int column, int row) {
    BenchUnit* unit = BenchUnit::make(column, row, 100);
    map->getTileAt(column, row)->addUnit(unit);
    return unit;
}

void removeAll(kestrelmoor::HexMap* map, std::vector<BenchUnit*>& units) {
    for (BenchUnit* unit : units) {
        map->getTileAt(unit->getColumn(), unit->getRow())->removeUnit(unit);
        unit->cleanup();
        unit->release();
    }
    units.clear();
}

// Walks the tank one tile east or back west and finishes the step at once; false when it did not move.
bool step(BenchUnit* tank, int fromColumn) {
    const int toColumn = tank->getColumn() == fromColumn ? fromColumn + 1 : fromColumn;
    kestrelmoor::Path* path = kestrelmoor::Path::createEmpty(tank);
    path->appendTile(toColumn, tank->getRow());
    tank->getContext()->setObject("unit.path", path);
    kestrelmoor::TaskData move(kestrelmoor::kMoveTask, 0, 1);
    tank->sendTask(&move);
    kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask);
    tank->sendTask(&finish);
    tank->setActionPoints(100);
    return tank->getColumn() == toColumn;
}

void runSteps(benchmark::State& state, bool crowded) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel, true);
    std::vector<BenchUnit*> units;
    BenchUnit* tank = placed(map, 20, 20);
    attach<kestrelmoor::UnitMovement>(tank, "move");
    units.push_back(tank);
    for (int i = 0; crowded && i < kCrowd; ++i) {
        // Spread over the map, the first ones right next to the tank's two tiles.
        const int column = i < 6 ? 19 + i / 2 : (i * 7) % 64;
        const int row = i < 6 ? (i % 2 ? 21 : 19) : 30 + (i * 13) % 34;
        BenchUnit* other = placed(map, column, row);
        if (i < kCamouflaged) {
            attach<kestrelmoor::UnitCamouflage>(other, "camouflage");
            other->setCamouflaged(true);
        } else if (i < kCamouflaged + kSubmarines) {
            auto* submarine = new kestrelmoor::SubmarineComponent();
            submarine->initShip(other, 0, "ship");
            other->addComponent(submarine);
            submarine->release();
        }
        units.push_back(other);
    }
    if (!step(tank, 20) || !step(tank, 20)) {
        state.SkipWithError("the tank did not walk");
    } else {
        for (auto _ : state) {
            benchmark::DoNotOptimize(step(tank, 20));
            gannet::GNPoolManager::sharedPoolManager()->pop();
            gannet::GNPoolManager::sharedPoolManager()->push();
        }
    }
    removeAll(map, units);
}

void BM_MoveStepAmongUnits(benchmark::State& state) {
    runSteps(state, true);
}

void BM_MoveStepAlone(benchmark::State& state) {
    runSteps(state, false);
}

} // namespace

BENCHMARK(BM_MoveStepAmongUnits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStepAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name == "BM_MoveStepAmongUnits" ? std::string("BM_MoveStepAlone") : std::string();
    });
}
