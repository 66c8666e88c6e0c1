// The movement component's range (budgets 8 and 20 on the 64 x 64 battle map) against a textbook heap
// Dijkstra flood of the same step costs that stops at the budget and lists the tiles within it (the floor),
// as the path benchmark floods for the unit's range. Each pair's tile counts are checked equal before timing.
#include "gannet/base/GNArray.h"
#include "src/units/UnitMovement.h"

#include "support/FloorRatio.h"
#include "support/HexCostGrid.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using kmbench::BenchUnit;

namespace {

constexpr int kLevel = 3;

struct RangeQuery {
    BenchUnit* unit;
    kestrelmoor::UnitMovement* movement;
    kmbench::CostGrid grid;
};

// The unit stands a quarter into the map with the budget as its action points.
RangeQuery rangeQuery(int budget) {
    kestrelmoor::HexMap* map = kmbench::rulesMap(kLevel);
    BenchUnit* unit = BenchUnit::make(map->getWidth() / 4, map->getHeight() / 4, budget);
    auto* movement = new kestrelmoor::UnitMovement();
    movement->init(unit, 0, "move", 0);
    unit->addComponent(movement);
    movement->release();
    return {unit, movement, kmbench::costGridOf(map, unit)};
}

std::vector<int> floodWithin(const kmbench::CostGrid& grid, int column, int row, int budget) {
    const std::vector<int> g = kmbench::textbookDijkstra(grid, column, row, budget);
    std::vector<int> within;
    for (size_t i = 0; i < g.size(); ++i) {
        if (g[i] <= budget) {
            within.push_back(static_cast<int>(i));
        }
    }
    return within;
}

size_t rangeCount(const BenchUnit* unit) {
    auto* range = dynamic_cast<gannet::GNArray*>(unit->getContext()->getObject("movement.range"));
    return range ? range->count() : 0;
}

void BM_ComputeMovementRange(benchmark::State& state) {
    const int budget = static_cast<int>(state.range(0));
    const RangeQuery query = rangeQuery(budget);
    query.movement->computeMovementRange();
    const size_t within =
        floodWithin(query.grid, query.unit->getColumn(), query.unit->getRow(), budget).size();
    if (rangeCount(query.unit) != within) {
        state.SkipWithError("the movement range and the Dijkstra flood differ");
        return;
    }
    for (auto _ : state) {
        query.movement->computeMovementRange();
    }
    state.counters["tiles"] = static_cast<double>(within);
}

void BM_DijkstraWithinBudget(benchmark::State& state) {
    const int budget = static_cast<int>(state.range(0));
    const RangeQuery query = rangeQuery(budget);
    for (auto _ : state) {
        benchmark::DoNotOptimize(floodWithin(query.grid, query.unit->getColumn(), query.unit->getRow(), budget));
    }
}

} // namespace

BENCHMARK(BM_ComputeMovementRange)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DijkstraWithinBudget)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_ComputeMovementRange/", 0) == 0 ? "BM_DijkstraWithinBudget/" + kmbench::argumentsOf(name)
                                                               : std::string();
    });
}
