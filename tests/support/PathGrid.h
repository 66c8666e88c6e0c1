#pragma once

// Plain ground for the path search, without a map: per tile a step cost, whether it is closed, an extra
// penalty and whether a unit may stop there. Tests and benchmarks; any thread.

#include "src/rules/PathSearch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kmtest {

class PathGrid : public kestrelmoor::PathTerrain {
public:
    PathGrid(int32_t width, int32_t height, int32_t cost = 1)
        : width(width), height(height), costs(cells(), cost), closed(cells(), false), penalties(cells(), 0),
          stops(cells(), true) {}

    size_t at(int32_t column, int32_t row) const {
        return static_cast<size_t>(column) * static_cast<size_t>(height) + static_cast<size_t>(row);
    }
    bool canStep(int32_t, int32_t, int32_t column, int32_t row) override { return !closed[at(column, row)]; }
    int32_t getStepCost(int32_t column, int32_t row) override { return costs[at(column, row)]; }
    int32_t getPenalty(int32_t column, int32_t row) override { return penalties[at(column, row)]; }
    bool isStop(int32_t column, int32_t row) override { return stops[at(column, row)]; }
    // Set only by a test whose costs are never negative and that has no penalties.
    bool stopsPastBudget() const override { return boundedByBudget; }

    int32_t width;
    int32_t height;
    std::vector<int32_t> costs;
    std::vector<bool> closed;
    std::vector<int32_t> penalties;
    std::vector<bool> stops;
    bool boundedByBudget = false;

private:
    size_t cells() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

} // namespace kmtest
