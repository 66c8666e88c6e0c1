#pragma once

// Battle maps for the path and sight benchmarks: levels 1, 2 and 3 of 20 x 15, 40 x 30 and 64 x 64 tiles
// of grass (cost 1), forest (cost 2), rock (blocks sight) and water (closed to the tank), drawn from a
// fixed seed, each built once and kept; a tank type with sight 2, a supply truck type (2) reaching two
// tiles, a soldier (3) that captures, a capturable depot (4), an aircraft (5) of three plane turns, an
// airfield (6), and a unit whose values the benchmark sets. Main thread only.

#include "gannet/base/GNPoolManager.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/PlayedBattle.h"
#include "src/rules/MapState.h"
#include "src/object/Component.h"
#include "src/object/Context.h"
#include "src/rules/HexGrid.h"
#include "src/units/Unit.h"

#include "bench/support/MapFrames.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kmbench {

struct RulesMapSize {
    int level;
    int width;
    int height;
};

inline const std::vector<RulesMapSize>& rulesMapSizes() {
    static const std::vector<RulesMapSize> sizes{{1, 20, 15}, {2, 40, 30}, {3, 64, 64}};
    return sizes;
}

// Tile types by level; the corners (0, 0) and (W - 1, H - 1) are grass. With openGround every tile is;
// otherwise the largest map has a grass tile at (32, 32) closed off by water.
inline std::vector<std::vector<int>> rulesMapTypes(const RulesMapSize& size, bool openGround) {
    std::mt19937 random(static_cast<unsigned>(size.level) * 7919u);
    std::vector<std::vector<int>> types(static_cast<size_t>(size.width), std::vector<int>(size.height, 0));
    for (int column = 0; column < size.width && !openGround; ++column) {
        for (int row = 0; row < size.height; ++row) {
            const int draw = static_cast<int>(random() % 100);
            types[column][row] = draw < 12 ? 3 : draw < 30 ? 1 : draw < 34 ? 2 : 0;
        }
    }
    types[0][0] = 0;
    types[size.width - 1][size.height - 1] = 0;
    if (!openGround && size.width == 64) {
        const std::vector<int> ring = kestrelmoor::getTileRing(32, 32, 1, 0);
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            types[ring[i]][ring[i + 1]] = 3;
        }
        types[32][32] = 0;
    }
    return types;
}

inline void loadRulesLevels(bool openGround) {
    std::string levels;
    for (const RulesMapSize& size : rulesMapSizes()) {
        const std::vector<std::vector<int>> types = rulesMapTypes(size, openGround);
        std::string rows;
        for (int row = size.height - 1; row >= 0; --row) {
            std::string line;
            for (int column = 0; column < size.width; ++column) {
                line += (column ? " " : "") + std::to_string(types[column][row]);
            }
            rows += (rows.empty() ? "\"" : ",\"") + line + "\"";
        }
        levels += (levels.empty() ? "" : ",") + std::string("{\"id\": ") + std::to_string(size.level) +
                  ", \"layers\": [{\"name\": \"Tiles\", \"rows\": [" + rows + "]}]}";
    }
    const std::string json = R"({
      "tiles": [
        {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "forest", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
        {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksSight": true},
        {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1}
      ],
      "units": {"categories": ["UNIT_CAT_LAND"], "stacking": [[false]], "types": [
        {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "components": [{"kind": "movement", "costs": [["grass", 1], ["forest", 2], ["rock", 3],
                                                        ["water", -1]]}]},
        {"key": "sonar", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "components": [{"kind": "sonar", "sonarValue1": 0, "sonarValue2": 7, "sonarValue3": 2}]},
        {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "components": [{"kind": "movement", "costs": [["grass", 1], ["forest", 2], ["rock", 3],
                                                        ["water", -1]]},
                        {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 10, "supplySteps": 1,
                         "supplyRange": 2, "repairs": true}]},
        {"key": "soldier", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "canCapture": true,
         "components": [{"kind": "movement", "costs": [["grass", 1], ["forest", 2], ["rock", 3],
                                                        ["water", -1]]}]},
        {"key": "depot", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "isCapturable": true},
        {"key": "plane", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 10,
         "components": [{"kind": "movement", "maxFuel": 3,
                         "costs": [["grass", 1], ["forest", 1], ["rock", 1], ["water", 1]]},
                        {"kind": "airplane"}]},
        {"key": "airfield", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
         "components": [{"kind": "supply", "isAirfield": true, "maxSupplyLoad": 10, "supplySteps": 1,
                         "supplyRange": 1}]}]},
      "campaigns": [{"id": 1, "levels": [)" + levels + "]}]}";
    kestrelmoor::LevelData::resetAllTablesForTesting();
    loadLevelDescriptionOrExit(json);
}

// The map of the level, built on first use and kept; it becomes the current map, its state the current
// map state.
inline kestrelmoor::HexMap* rulesMap(int level, bool openGround = false) {
    static std::map<int, kestrelmoor::HexMap*> maps;
    static int loaded = -1;
    if (loaded != static_cast<int>(openGround)) {
        preparePlaceholderMapFrames();
        for (auto& [id, map] : maps) {
            map->cleanup();
            map->release();
        }
        maps.clear();
        loadRulesLevels(openGround);
        loaded = static_cast<int>(openGround);
    }
    kestrelmoor::HexMap*& map = maps[level];
    if (!map) {
        gannet::GNPoolManager::sharedPoolManager()->push();
        map = kestrelmoor::HexMap::create(level, kestrelmoor::getGameContext());
        if (!map) {
            std::fprintf(stderr, "no map %d\n", level);
            std::exit(1);
        }
        map->retain();
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
    kestrelmoor::HexMap::currentMap = map;
    kestrelmoor::getPlayedBattle().setMap(map->getSharedState());
    return map;
}

// A tank whose health, action points and place the benchmark gives, with a registered id of its own (tiles
// know units by id).
class BenchUnit : public kestrelmoor::Unit {
public:
    static BenchUnit* make(int column, int row, int actionPoints) {
        auto* unit = new BenchUnit();
        unit->initWithContext(nullptr);
        unit->setId(kestrelmoor::Unit::nextUnitId());
        kestrelmoor::Unit::registerUnit(unit, unit->getId());
        unit->setTemplateId(0);
        unit->setLayer(8);
        unit->setMapPosition(column, row);
        unit->mState->health = 10;
        unit->mState->actionPoints = actionPoints;
        return unit;
    }
};

} // namespace kmbench
