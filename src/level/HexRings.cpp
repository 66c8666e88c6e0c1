#include "src/level/HexRings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kestrelmoor {

namespace {

// Walks the rows of a filled ring around (column, row): the centre row, then rows row + k and row - k,
// whose ends move in by one on alternate rows. visit(x, y) is called for every tile outside the inner
// radius, the centre aside.
template <typename Visit> void walkRing(int column, int row, int outerRadius, int innerRadius, Visit visit) {
    for (int x = column - outerRadius; x <= column + outerRadius; ++x) {
        if (x != column && (x < column - innerRadius || x > column + innerRadius)) {
            visit(x, row);
        }
    }
    int low = column - outerRadius;
    int high = column + outerRadius;
    int innerLow = column - innerRadius;
    int innerHigh = column + innerRadius;
    for (int k = 1; k <= outerRadius; ++k) {
        if ((row + k) % 2 == 1) {
            --high;
            --innerHigh;
        } else {
            ++low;
            ++innerLow;
        }
        for (int x = low; x <= high; ++x) {
            if (k > innerRadius || x < innerLow || x > innerHigh) {
                visit(x, row + k);
                visit(x, row - k);
            }
        }
    }
}

} // namespace

int getHexDistance(int column1, int row1, int column2, int row2) {
    const int dq = (column2 - column1) - row2 / 2 + row1 / 2;
    const int dr = row2 - row1;
    if ((dq >= 0) == (dr >= 0)) {
        return std::abs(dq + dr);
    }
    return std::max(std::abs(dq), std::abs(dr));
}

std::vector<int> getTileRing(int column, int row, int outerRadius, int innerRadius) {
    std::vector<int> tiles{1};
    if (outerRadius <= 0) {
        return tiles;
    }
    // A hexagon of radius r holds 3r(r + 1) tiles around its centre.
    const auto around = [](int radius) { return radius > 0 ? 3 * int64_t{radius} * (int64_t{radius} + 1) : 0; };
    const int64_t count = around(outerRadius) - around(std::min(innerRadius, outerRadius)) + (innerRadius <= 0 ? 1 : 0);
    tiles.reserve(static_cast<size_t>(1 + 2 * count));
    auto add = [&tiles](int x, int y) {
        tiles.push_back(x);
        tiles.push_back(y);
    };
    if (innerRadius <= 0) {
        add(column, row);
    }
    walkRing(column, row, outerRadius, innerRadius, add);
    tiles[0] = static_cast<int>(tiles.size());
    return tiles;
}

std::set<std::pair<int, int>> getTileDisk(int column, int row, int radius) {
    std::set<std::pair<int, int>> tiles;
    if (radius < 1) {
        return tiles;
    }
    tiles.emplace(column, row);
    walkRing(column, row, radius, 0, [&tiles](int x, int y) { tiles.emplace(x, y); });
    return tiles;
}

} // namespace kestrelmoor
