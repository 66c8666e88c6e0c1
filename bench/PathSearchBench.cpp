// The path search on battle maps of 20 x 15, 40 x 30 and 64 x 64 tiles, corner to corner and to a goal
// closed off by water, against a textbook binary-heap A* keyed (f, column, row) over a plain grid of the
// same step costs (the floor); the unit's movement range against a heap Dijkstra flood of that grid; a
// not-exact path of radius 3 against one Dijkstra from the start; and the search alone over a plain grid
// against the same A*. Each pair's results are checked equal before timing.
#include "src/map/Path.h"
#include "src/map/UnitPathSearch.h"
#include "src/rules/HexGrid.h"
#include "tests/support/PathGrid.h"

#include "support/FloorRatio.h"
#include "support/HexCostGrid.h"
#include "support/RulesMaps.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

using kestrelmoor::HexMap;
using kmbench::BenchUnit;
using kmbench::CostGrid;
using kmbench::costGridOf;
using kmbench::Entry;
using kmbench::forEachOpenNeighbour;
using kmbench::textbookDijkstra;

namespace {

// Textbook A*: a binary heap of (f, column, row) with lazy deletion, g per tile, hex distance as h.
std::pair<int, int> textbookAStar(const CostGrid& grid, int fromColumn, int fromRow, int toColumn, int toRow) {
    // INT_MAX marks a tile not reached yet. Only popped tiles are expanded and their g is already
    // finite, so adding a step cost does not start from INT_MAX.
    std::vector<int> g(grid.costs.size(), INT_MAX);
    // Counts the moves along the best route so far, so that BM_FindPath can compare the path's
    // length as well as its cost.
    std::vector<int> steps(grid.costs.size(), 0);
    std::vector<char> closed(grid.costs.size(), 0);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    g[static_cast<size_t>(fromColumn * grid.height + fromRow)] = 0;
    open.emplace(kestrelmoor::getHexDistance(fromColumn, fromRow, toColumn, toRow), fromColumn, fromRow);
    while (!open.empty()) {
        const auto [f, column, row] = open.top();
        open.pop();
        const size_t index = static_cast<size_t>(column * grid.height + row);
        // A tile is pushed again whenever its cost improves and its older entries stay in the
        // heap. The first pop closes it, and the leftovers are dropped here.
        if (closed[index]) {
            continue;
        }
        closed[index] = 1;
        // The goal is tested when popped, not when pushed, because a cheaper route could still
        // turn up in between. The cost is final here as long as the hex distance never exceeds the
        // real cost, which holds when each step costs at least one.
        if (column == toColumn && row == toRow) {
            return {g[index], steps[index]};
        }
        forEachOpenNeighbour(grid, column, row, [&](int nextColumn, int nextRow, size_t next, int cost) {
            // An equal cost does not replace the earlier route, so steps keeps the count of the
            // first cheapest route found.
            if (closed[next] || g[index] + cost >= g[next]) {
                return;
            }
            g[next] = g[index] + cost;
            steps[next] = steps[index] + 1;
            open.emplace(g[next] + kestrelmoor::getHexDistance(nextColumn, nextRow, toColumn, toRow), nextColumn,
                         nextRow);
        });
    }
    // The heap ran dry without reaching the goal. Callers rely on this pair: cost -1 and no steps.
    return {-1, 0};
}

struct Query {
    // The query does not own the map or the unit. The grid is a plain copy of the step costs for
    // that unit, taken when the query is built.
    HexMap* map;
    BenchUnit* unit;
    CostGrid grid;
    int toColumn;
    int toRow;
};

// Argument: the level (1 to 3), or 4 for the 64 x 64 map's goal closed off by water; corner to corner.
Query queryFor(int argument) {
    const int level = argument == 4 ? 3 : argument;
    HexMap* map = kmbench::rulesMap(level);
    // Keeps a pointer to each unit made, across calls, for the rest of the process.
    static std::vector<BenchUnit*> units;
    // The 12 goes with the limit of 12 in BM_MovementRange and BM_DijkstraFlood; they have to
    // change together.
    BenchUnit* unit = BenchUnit::make(0, 0, 12);
    units.push_back(unit);
    // The default goal is the last tile, for example (19, 14) on the 20 x 15 map.
    Query query{map, unit, costGridOf(map, unit), map->getWidth() - 1, map->getHeight() - 1};
    if (argument == 4) {
        query.toColumn = 32;
        query.toRow = 32;
    }
    return query;
}

void BM_FindPath(benchmark::State& state) {
    const Query query = queryFor(static_cast<int>(state.range(0)));
    const kestrelmoor::PathSearchResult found =
        kestrelmoor::findPath(query.unit, 0, 0, query.toColumn, query.toRow, true, 0, true, false, nullptr, 0);
    const auto expected = textbookAStar(query.grid, 0, 0, query.toColumn, query.toRow);
    // Turns "no path" into the -1 that textbookAStar returns, so one comparison covers both
    // reachable and closed-off goals.
    const int foundCost = found.result == kestrelmoor::kPathFound ? found.cost : -1;
    // Cost and number of moves must both agree. For an unreachable goal this also requires the
    // direction list to be empty.
    if (foundCost != expected.first || static_cast<int>(found.directions.size()) != expected.second) {
        state.SkipWithError("findPath and the textbook A* differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kestrelmoor::findPath(query.unit, 0, 0, query.toColumn, query.toRow, true, 0, true, false, nullptr, 0));
    }
    state.counters["cost"] = foundCost;
}

void BM_TextbookAStar(benchmark::State& state) {
    // The query is built once outside the loop. The arrays and heap that textbookAStar allocates
    // are inside it and count towards the floor's time.
    const Query query = queryFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(textbookAStar(query.grid, 0, 0, query.toColumn, query.toRow));
    }
}

// The search alone over the plain grid, to tell the search from the tile rules.
void BM_SearchOnPlainGrid(benchmark::State& state) {
    const Query query = queryFor(static_cast<int>(state.range(0)));
    kmtest::PathGrid grid(query.grid.width, query.grid.height);
    // Copies index by index, which relies on both grids storing their tiles in the same order. A
    // negative cost marks a tile that cannot be entered.
    for (size_t i = 0; i < grid.costs.size(); ++i) {
        grid.costs[i] = query.grid.costs[i];
        grid.closed[i] = query.grid.costs[i] < 0;
    }
    // One search object serves the check and every timed iteration, so whatever it keeps between
    // calls is part of what is measured.
    kestrelmoor::PathSearch search;
    const auto expected = textbookAStar(query.grid, 0, 0, query.toColumn, query.toRow);
    // This search is expected to report cost 0 when there is no path, so the textbook's -1 is
    // raised to 0 first. Only costs are compared here.
    if (search.findPath(grid.width, grid.height, grid, 0, 0, query.toColumn, query.toRow, true, 0, {}).cost !=
        std::max(expected.first, 0)) {
        state.SkipWithError("the search and the textbook A* differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            search.findPath(grid.width, grid.height, grid, 0, 0, query.toColumn, query.toRow, true, 0, {}));
    }
}

void BM_MovementRange(benchmark::State& state) {
    Query query = queryFor(static_cast<int>(state.range(0)));
    // Starts a quarter of the way into the map, for example (5, 3) on 20 x 15. BM_DijkstraFlood
    // starts from the same tile, so both cover the same area.
    query.unit->setMapPosition(query.grid.width / 4, query.grid.height / 4);
    // Floods without the limit of 12 that the timed floor passes, then counts the tiles within 12.
    // The start tile, at cost 0, is counted too.
    const std::vector<int> g = textbookDijkstra(query.grid, query.grid.width / 4, query.grid.height / 4);
    size_t within = 0;
    for (int cost : g) {
        within += cost <= 12 ? 1 : 0;
    }
    // Agreement is judged by the number of tiles, not by comparing the tiles themselves.
    if (kestrelmoor::getMovementRange(query.unit).size() != within) {
        state.SkipWithError("the movement range and the Dijkstra flood differ");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrelmoor::getMovementRange(query.unit));
    }
    state.counters["tiles"] = static_cast<double>(within);
}

void BM_DijkstraFlood(benchmark::State& state) {
    const Query query = queryFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The limit stops the flood at the range's edge. Collecting the indexes afterwards makes
        // the floor build a result list too, as getMovementRange does.
        const std::vector<int> g = textbookDijkstra(query.grid, query.grid.width / 4, query.grid.height / 4, 12);
        std::vector<int> within;
        for (size_t i = 0; i < g.size(); ++i) {
            if (g[i] <= 12) {
                within.push_back(static_cast<int>(i));
            }
        }
        benchmark::DoNotOptimize(within);
    }
}

// The cheapest tile within the smallest radius (up to 3) around the goal that has one, from one flood.
int nearestCostFromDijkstra(const Query& query) {
    // One flood from the start corner prices the whole map, so each ring below needs only lookups.
    const std::vector<int> g = textbookDijkstra(query.grid, 0, 0);
    // Works outwards and returns at the first radius with a reachable tile, even if a wider ring
    // holds a cheaper one. Radius 0 is the goal itself.
    for (int radius = 0; radius <= 3; ++radius) {
        const std::vector<int> ring = kestrelmoor::getTileRing(query.toColumn, query.toRow, radius, 0);
        // Stands for "nothing reachable in this ring", so real path costs must stay below 10000.
        int best = 10000;
        // The ring is a flat list whose element 0 is skipped; column and row pairs follow from
        // index 1. A list of 13 values gives six tiles, at i = 1, 3, 5, 7, 9 and 11.
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            // Rings near an edge reach off the map. The row needs its own check, because a row
            // past the height would index into the next column.
            if (ring[i] >= 0 && ring[i + 1] >= 0 && ring[i] < query.grid.width && ring[i + 1] < query.grid.height) {
                best = std::min(best, g[static_cast<size_t>(ring[i] * query.grid.height + ring[i + 1])]);
            }
        }
        if (best < 10000) {
            return best;
        }
    }
    return -1;
}

void BM_PathNotExact(benchmark::State& state) {
    const Query query = queryFor(static_cast<int>(state.range(0)));
    // The path belongs to this pool, so its cost must be read before the pop below releases it.
    gannet::GNPoolManager::sharedPoolManager()->push();
    // The 3 is the radius, matching the widest ring that nearestCostFromDijkstra tries.
    kestrelmoor::Path* path =
        kestrelmoor::Path::create(query.unit, query.toColumn, query.toRow, false, true, false, 3, false);
    const int cost = path->isFound() ? path->getCost() : -1;
    gannet::GNPoolManager::sharedPoolManager()->pop();
    if (cost != nearestCostFromDijkstra(query)) {
        state.SkipWithError("the path and the Dijkstra flood differ");
        return;
    }
    for (auto _ : state) {
        // A pool for each iteration frees every path at once instead of letting them pile up; the
        // push and pop are part of the measured time.
        gannet::GNPoolManager::sharedPoolManager()->push();
        benchmark::DoNotOptimize(
            kestrelmoor::Path::create(query.unit, query.toColumn, query.toRow, false, true, false, 3, false));
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
}

void BM_OneDijkstra(benchmark::State& state) {
    const Query query = queryFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nearestCostFromDijkstra(query));
    }
}

BENCHMARK(BM_FindPath)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
// A floor has to cover every argument of the benchmarks paired with it. This one serves
// BM_FindPath (1 to 4) and BM_SearchOnPlainGrid (1 to 3).
BENCHMARK(BM_TextbookAStar)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchOnPlainGrid)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovementRange)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DijkstraFlood)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathNotExact)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneDijkstra)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        const std::string arguments = kmbench::argumentsOf(name);
        // Two benchmarks share this floor and the argument picks the matching run: "BM_FindPath/4"
        // goes with "BM_TextbookAStar/4".
        if (name.rfind("BM_FindPath/", 0) == 0 || name.rfind("BM_SearchOnPlainGrid/", 0) == 0) {
            return "BM_TextbookAStar/" + arguments;
        }
        if (name.rfind("BM_MovementRange/", 0) == 0) {
            return "BM_DijkstraFlood/" + arguments;
        }
        if (name.rfind("BM_PathNotExact/", 0) == 0) {
            return "BM_OneDijkstra/" + arguments;
        }
        return std::string();
    });
}
