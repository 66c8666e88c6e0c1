#pragma once

// The battle map benchmarks' level: a side x side grass map (level 1) with a ground layer, on the
// placeholder map frames, in the headless drawing context. Exits when it cannot be made.

#include "MapFrames.h"

#include <string>

namespace kmbench {

inline void loadGrassMapLevel(int side) {
    preparePlaceholderMapFrames();
    std::string tiles;
    std::string ground;
    for (int row = 0; row < side; ++row) {
        std::string types;
        std::string names;
        for (int column = 0; column < side; ++column) {
            types += column ? " 0" : "0";
            names += column ? " Grass1" : "Grass1";
        }
        tiles += (row ? ",\"" : "\"") + types + "\"";
        ground += (row ? ",\"" : "\"") + names + "\"";
    }
    const std::string json =
        R"({"sprites": [{"sheet": "gfx/tileset", "frames": ["Grass1"]}],
            "tiles": [{"key": "grass", "baseCost": 1, "name": "Occupied"}],
            "campaigns": [{"id": 1, "levels": [{"id": 1, "layers": [
              {"name": "gfx/tileset", "rows": [)" +
        ground + R"(]}, {"name": "Tiles", "rows": [)" + tiles + "]}]}]}]}";
    loadLevelDescriptionOrExit(json);
}

} // namespace kmbench
