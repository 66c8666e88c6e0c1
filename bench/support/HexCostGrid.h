#pragma once

// A map's step costs for one unit as a plain grid, and the textbook heap Dijkstra over it: the floors the
// path and movement benchmarks compare the game's searches with.

#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/rules/HexGrid.h"

#include <climits>
#include <functional>
#include <queue>
#include <tuple>
#include <vector>

namespace kmbench {

// The unit's step costs of a map (-1 closed), column-major.
struct CostGrid {
    int width = 0;
    int height = 0;
    std::vector<int> costs;
    int at(int column, int row) const { return costs[static_cast<size_t>(column * height + row)]; }
};

inline CostGrid costGridOf(const kestrelmoor::HexMap* map, const kestrelmoor::Unit* unit) {
    CostGrid grid{map->getWidth(), map->getHeight(), {}};
    for (int column = 0; column < grid.width; ++column) {
        for (int row = 0; row < grid.height; ++row) {
            grid.costs.push_back(map->getTileAt(column, row)->getStepCost(unit));
        }
    }
    return grid;
}

using Entry = std::tuple<int, int, int>;

// Calls visit(column, row, index, cost) for every neighbour on the grid that the unit may enter.
template <typename Visit> inline void forEachOpenNeighbour(const CostGrid& grid, int column, int row, Visit visit) {
    for (int direction = 0; direction < 6; ++direction) {
        int nextColumn = 0;
        int nextRow = 0;
        kestrelmoor::getHexNeighborPosition(column, row, direction, &nextColumn, &nextRow);
        if (nextColumn < 0 || nextRow < 0 || nextColumn >= grid.width || nextRow >= grid.height) {
            continue;
        }
        const size_t next = static_cast<size_t>(nextColumn * grid.height + nextRow);
        if (grid.costs[next] >= 0) {
            visit(nextColumn, nextRow, next, grid.costs[next]);
        }
    }
}

// Heap Dijkstra from the start: the cost of every tile (INT_MAX unreached); with a limit it stops once the
// cheapest open tile costs more, as a flood for a budget does, and tiles beyond it may be left unreached.
inline std::vector<int> textbookDijkstra(const CostGrid& grid, int fromColumn, int fromRow, int limit = INT_MAX) {
    std::vector<int> g(grid.costs.size(), INT_MAX);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    g[static_cast<size_t>(fromColumn * grid.height + fromRow)] = 0;
    open.emplace(0, fromColumn, fromRow);
    while (!open.empty()) {
        const auto [d, column, row] = open.top();
        if (d > limit) {
            break;
        }
        open.pop();
        if (d > g[static_cast<size_t>(column * grid.height + row)]) {
            continue;
        }
        forEachOpenNeighbour(grid, column, row, [&](int nextColumn, int nextRow, size_t next, int cost) {
            if (d + cost < g[next]) {
                g[next] = d + cost;
                open.emplace(g[next], nextColumn, nextRow);
            }
        });
    }
    return g;
}

} // namespace kmbench
