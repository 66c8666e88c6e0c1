#include "src/rules/HexGrid.h"

#include <algorithm>
#include <climits>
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
        if (getHexRowParity(row + k) == 1) {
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

// The column on the axis that runs through the shifted and the unshifted rows alike.
int64_t axialColumn(int column, int row) {
    return int64_t{column} - (int64_t{row} - getHexRowParity(row)) / 2;
}

} // namespace

bool getHexNeighborPosition(int32_t column, int32_t row, int32_t direction, int32_t* neighborColumn,
                            int32_t* neighborRow) {
    if (direction < 0) {
        return false;
    }
    const HexStep& step = kHexNeighbourSteps[getHexRowParity(row)][direction % 6];
    *neighborColumn = column + step.column;
    *neighborRow = row + step.row;
    return true;
}

int32_t getHexDirectionTo(int32_t column, int32_t row, int32_t otherColumn, int32_t otherRow) {
    const HexStep* steps = kHexNeighbourSteps[getHexRowParity(row)];
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (int64_t{column} + steps[direction].column == otherColumn &&
            int64_t{row} + steps[direction].row == otherRow) {
            return direction;
        }
    }
    return -1;
}

int32_t getOppositeHexDirection(int32_t direction) {
    if (direction < 0 || direction > 5) {
        return -1;
    }
    return (direction + 3) % 6;
}

int getHexDistance(int column1, int row1, int column2, int row2) {
    const int64_t dq = axialColumn(column2, row2) - axialColumn(column1, row1);
    const int64_t dr = int64_t{row2} - row1;
    const int64_t distance = (dq >= 0) == (dr >= 0) ? std::llabs(dq + dr) : std::max(std::llabs(dq), std::llabs(dr));
    return static_cast<int>(std::min<int64_t>(distance, INT_MAX));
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
