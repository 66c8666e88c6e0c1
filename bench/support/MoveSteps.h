#pragma once

// A tank's finished move steps on a rules map among other units, for the benchmarks that measure what the
// others' reactions to a step cost. Main thread only.

#include "gannet/base/GNPoolManager.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

#include "bench/support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace kmbench {

// A unit with 100 action points on its tile.
inline BenchUnit* placed(kestrelmoor::HexMap* map, int column, int row) {
    BenchUnit* unit = BenchUnit::make(column, row, 100);
    map->getTileAt(column, row)->addUnit(unit);
    return unit;
}

// Takes the units off their tiles and lets go of them.
inline void removeAll(kestrelmoor::HexMap* map, std::vector<BenchUnit*>& units) {
    for (BenchUnit* unit : units) {
        map->getTileAt(unit->getColumn(), unit->getRow())->removeUnit(unit);
        unit->cleanup();
        unit->release();
    }
    units.clear();
}

// Walks the tank one tile east or back west and finishes the step at once; false when it did not move.
inline bool step(BenchUnit* tank, int fromColumn) {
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

// Times the tank's steps to and fro from the column, after two untimed ones that show it walks; then
// removes the units.
inline void timeSteps(benchmark::State& state, kestrelmoor::HexMap* map, BenchUnit* tank, int fromColumn,
                      std::vector<BenchUnit*>& units) {
    if (!step(tank, fromColumn) || !step(tank, fromColumn)) {
        state.SkipWithError("the tank did not walk");
    } else {
        for (auto _ : state) {
            benchmark::DoNotOptimize(step(tank, fromColumn));
            gannet::GNPoolManager::sharedPoolManager()->pop();
            gannet::GNPoolManager::sharedPoolManager()->push();
        }
    }
    removeAll(map, units);
}

} // namespace kmbench
