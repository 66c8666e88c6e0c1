#pragma once

// Level tables from a level description (the level writer's JSON), as the tests, the benchmarks and the
// fuzz harnesses build their levels; no test framework needed.

#include "src/level/LevelData.h"
#include "tools/level_writer/LevelWriter.h"

#include <string>

namespace kmtest {

// Writes the description as level file bytes and reads them into the level tables; false, with the level
// writer's reason, when it refuses the description.
inline bool loadLevelDescription(const std::string& json, std::string* error) {
    Json::Value description;
    std::string bytes;
    if (!levelwriter::parseDescription(json, &description, error) ||
        !levelwriter::writeLevelFile(description, ".", &bytes, error)) {
        return false;
    }
    kestrelmoor::LevelData::loadData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return true;
}

} // namespace kmtest
