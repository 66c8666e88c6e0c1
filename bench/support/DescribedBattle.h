#pragma once

// What a benchmark of a generated battle needs before its first run: the headless director in the
// high-resolution set, the kit's battle sheets and tables, and the level made from its description.

#include "src/level/LevelData.h"
#include "src/menus/SpriteSheets.h"

#include "bench/support/DescribedLevels.h"
#include "bench/support/HeadlessDirector.h"

#include <string>

namespace kmbench {

// Once per program; exits with the reason when a sheet or the level cannot be had.
inline void prepareDescribedBattle(const char* program, int width, int height, const std::string& description) {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    prepareHeadlessDirector(program, width, height, KM_BUILD_RESOURCES_PATH);
    for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getBattleSpriteSheets(2)) {
        if (!kestrelmoor::loadSpriteSheetEntry(sheet)) {
            exitWith(program, "no sheet " + sheet.name);
        }
    }
    kestrelmoor::LevelData::loadTileFile();
    kestrelmoor::LevelData::loadUnitFile();
    kestrelmoor::LevelData::loadAnimationFile();
    std::string error;
    if (!loadDescribedLevels(description, KM_RESOURCE_SOURCE_DATA_PATH, &error)) {
        exitWith(program, "no level: " + error);
    }
}

} // namespace kmbench
