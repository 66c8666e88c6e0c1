#pragma once

// A battle level for benchmarks: every tile of a grass field holds a tank, the two sides' in alternate
// columns (unit ids 1, 2, ... column by column); with the placeholder map frames and a temporary writable
// folder, removed at exit.

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "tests/support/BattleLevels.h"

#include "bench/support/MapFrames.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kmbench {

// Level 1, once per program.
inline void prepareTankField(int columns, int rows) {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    preparePlaceholderMapFrames();
    static std::string folder = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) {
        std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    std::atexit([] { std::filesystem::remove_all(folder); });
    gannet::gnSetWritableRootPath(folder);
    gannet::GNFileUtils::purgeFileUtils();

    kmtest::BattleLevel level;
    level.rows.assign(rows, std::string());
    for (std::string& row : level.rows) {
        for (int column = 0; column < columns; ++column) {
            row += column ? " 0" : "0";
        }
    }
    level.units = "[";
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const int unitId = column * rows + row + 1;
            level.units += std::string(unitId > 1 ? ", " : "") + "{\"column\": " + std::to_string(column) +
                           ", \"row\": " + std::to_string(row) + ", \"templateId\": \"tank\", \"ownerIndex\": " +
                           std::to_string(column % 2) + ", \"unitId\": " + std::to_string(unitId) +
                           ", \"placementValue\": -1}";
        }
    }
    level.units += "]";
    loadLevelDescriptionOrExit(kmtest::battleLevelsDescription({level}));
}

inline std::string writablePath(const std::string& name) {
    return gannet::GNFileUtils::sharedFileUtils()->fullPathForWritableName(name);
}

} // namespace kmbench
