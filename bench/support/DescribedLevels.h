#pragma once

// Level tables for benchmarks, written from a level description (the level writer's JSON) and loaded as
// the game loads its level file.

#include "src/level/LevelData.h"
#include "tools/level_writer/LevelWriter.h"

#include <json/json.h>

#include <string>

namespace kmbench {

// False with the writer's reason when the description does not make a level file.
inline bool loadDescribedLevels(const std::string& json, const std::string& dataFolder, std::string* error) {
    Json::Value description;
    std::string bytes;
    if (!levelwriter::parseDescription(json, &description, error) ||
        !levelwriter::writeLevelFile(description, dataFolder, &bytes, error)) {
        return false;
    }
    kestrelmoor::LevelData::loadData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return true;
}

} // namespace kmbench
