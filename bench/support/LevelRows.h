#pragma once

// Pieces of the level writer's JSON that benchmarks generate their levels from.

#include <string>

namespace kmbench {

inline std::string jsonString(const std::string& text) {
    return "\"" + text + "\"";
}

// Rows of a grid layer of the size, top row first, as the level writer reads them; cell(column, row) names
// each cell.
template <typename Cell> std::string gridRows(int columns, int rows, Cell cell) {
    std::string lines;
    for (int row = rows - 1; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            line += (column ? " " : "") + std::string(cell(column, row));
        }
        lines += (lines.empty() ? "" : ", ") + jsonString(line);
    }
    return lines;
}

} // namespace kmbench
