#pragma once

// The level tables of a test map, written from a description in the test, the types every test map uses,
// the battle's players in the game context, and the reset between tests; shared by the fixtures with and
// without a drawn map. Game tests only.

#include "gannet/base/GNArray.h"
#include "src/app/GameLayerReset.h"
#include "src/level/LevelData.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/rules/BattleState.h"
#include "src/rules/MapState.h"
#include "support/LevelDescription.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

struct MapTables {
    // Tile and unit types of every test map. Tiles: 0 grass (shows "Occupied" when occupied), 1 water,
    // 2 reef (closed to human players), 3 airfield, 4 cover (allows camouflage). Unit categories 0 land,
    // 1 ship, 2 air; a land unit may not join a land unit of the same side.
    static constexpr const char* kTypes = R"(
      "tiles": [
        {"key": "grass", "baseCost": 1, "name": "Occupied"},
        {"key": "water", "baseCost": 2},
        {"key": "reef", "baseCost": 3, "blocksHumanUnits": true},
        {"key": "airfield", "baseCost": 1, "isAirfield": true},
        {"key": "cover", "baseCost": 2, "canCamouflage": true}
      ],
      "units": {
        "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR"],
        "stacking": [[true, false, false], [false, false, false], [false, false, false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
           "groundSpriteName": "TankWreck", "groundSpriteOffsetX": 3, "groundSpriteOffsetY": -2,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["reef", 1],
                                                          ["airfield", 1], ["cover", 2]]}]},
          {"key": "ship", "unitCategory": 1, "footprintSize": 3, "maxHealth": 10, "groundSpriteName": "ShipWreck1",
           "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["reef", -1],
                                                          ["airfield", -1], ["cover", -1]]}]},
          {"key": "plane", "unitCategory": 2, "footprintSize": 1, "maxHealth": 10,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1], ["reef", 1],
                                                          ["airfield", 1], ["cover", 1]]},
                          {"kind": "airplane", "landedUnitCategory": 0}]},
          {"key": "bunker", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10}
        ]
      })";
    static constexpr int32_t kTank = 0;
    static constexpr int32_t kShip = 1;
    static constexpr int32_t kPlane = 2;
    static constexpr int32_t kBunker = 3;
    static constexpr int32_t kGroundLayer = 8;
    static constexpr int32_t kLowAirLayer = 10;
    static constexpr int32_t kAircraftLayer = 12;

    // Types of the rule tests' maps. Tiles: 0 grass, 1 water, 2 rock (blocks sight and fire), 3 hill
    // (elevated, sight + 1), 4 forest (defence 0.5, attack 1.5), 5 marsh (sight - 9). Unit categories 0 land,
    // 1 ship, 2 air, 3 bunker; types 0 to 3 as in kTypes, 4 a scout.
    static constexpr const char* kRulesTypes = R"(
      "tiles": [
        {"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1},
        {"key": "water", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1},
        {"key": "rock", "baseCost": 3, "attackModifier": 1, "defenseModifier": 1, "blocksFire": true,
         "blocksSight": true},
        {"key": "hill", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "isElevated": true,
         "sightBonus": 1},
        {"key": "forest", "baseCost": 2, "attackModifier": 1.5, "defenseModifier": 0.5},
        {"key": "marsh", "baseCost": 2, "attackModifier": 1, "defenseModifier": 1, "sightBonus": -9}
      ],
      "units": {
        "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR", "UNIT_CAT_BUNKER"],
        "stacking": [[false, false, false, false], [false, false, false, false],
                     [false, false, false, false], [false, false, false, false]],
        "types": [
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
           "healthLossWeight": 1,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", -1],
                                                          ["hill", 2], ["forest", 2], ["marsh", 1]]}]},
          {"key": "ship", "unitCategory": 1, "footprintSize": 3, "sightRange": 3, "maxHealth": 20,
           "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["rock", -1],
                                                          ["hill", -1], ["forest", -1], ["marsh", -1]]}]},
          {"key": "plane", "unitCategory": 2, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1], ["rock", 1],
                                                          ["hill", 1], ["forest", 1], ["marsh", 1]]},
                          {"kind": "airplane", "landedUnitCategory": 0}]},
          {"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30},
          {"key": "scout", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 10,
           "ignoresSightBlocking": true,
           "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10,
                           "costs": [["grass", 1], ["water", -1], ["rock", -1], ["hill", 1], ["forest", 1],
                                     ["marsh", 1]]}]}
        ]
      })";
    static constexpr int32_t kScout = 4;
    static constexpr int32_t kSubmergedLayer = 6;

    // Besides the game layer, the faction and unit category tables, which outlive a battle.
    static void resetGame() {
        kestrelmoor::resetGameLayer();
        kestrelmoor::LevelData::resetAllTablesForTesting();
    }

    // Loads the types and one level per (id, rows) entry; rows are tile type numbers as the map is seen
    // (top row first). extraLayers (JSON layer objects) come before every level's "Tiles" layer, sprites is
    // the description's sprite sheet list; types (the "tiles" and "units" members) replaces kTypes.
    static void loadLevels(const std::vector<std::pair<int32_t, std::vector<std::string>>>& levels,
                           const std::string& extraLayers = "", const std::string& sprites = "",
                           const char* types = kTypes) {
        std::string json = std::string("{") + (sprites.empty() ? "" : "\"sprites\": " + sprites + ",") +
                           types + R"(, "campaigns": [{"id": 1, "levels": [)";
        for (size_t i = 0; i < levels.size(); ++i) {
            json += (i ? "," : "") + std::string("{\"id\": ") + std::to_string(levels[i].first) +
                    ", \"layers\": [" + extraLayers + (extraLayers.empty() ? "" : ",") +
                    "{\"name\": \"Tiles\", \"rows\": [";
            for (size_t row = 0; row < levels[i].second.size(); ++row) {
                json += (row ? ",\"" : "\"") + levels[i].second[row] + "\"";
            }
            json += "]}]}";
        }
        json += "]}]}";
        loadDescription(json);
    }

    // Loads the tables of a whole level description (JSON, as the level writer takes it).
    static void loadDescription(const std::string& json) {
        std::string error;
        ASSERT_TRUE(loadLevelDescription(json, &error)) << error;
    }

    // The sheet list and a ground layer (for loadLevels) that draws Grass1 for tile type 0 and Water1 for
    // type 1 of the rows.
    // A unit record with the id and the template on (column, row), facing as given, 10 health, listed on its
    // tile (as the tile's mine for a mine) when the place is on the battle's map.
    static kestrelmoor::UnitState& placeRecord(kestrelmoor::BattleState& battle, int32_t id, int32_t templateId,
                                               uintptr_t owner, int32_t column, int32_t row, int32_t layer,
                                               int32_t facing = 0, bool mine = false) {
        kestrelmoor::UnitState& unit = battle.addUnit(id);
        unit.templateId = templateId;
        unit.owner = owner;
        unit.column = column;
        unit.row = row;
        unit.layer = layer;
        unit.facing = facing;
        unit.health = 10;
        unit.mine = mine;
        kestrelmoor::MapState* map = battle.getMap();
        if (map && map->isOnMap(column, row)) {
            map->addUnit(*map->getTile(column, row), column, row, unit);
        }
        return unit;
    }

    static constexpr int32_t kGrass = 0;
    static constexpr int32_t kWater = 1;
    static constexpr const char* kGroundSheets = R"([{"sheet": "gfx/tileset", "frames": ["Grass1", "Water1"]}])";
    static std::string groundLayer(const std::vector<std::string>& rows) {
        std::string ground;
        for (const std::string& row : rows) {
            std::string names;
            for (const char type : row) {
                names += type == '0' ? "Grass1" : type == '1' ? "Water1" : " ";
            }
            ground += (ground.empty() ? "\"" : ", \"") + names + "\"";
        }
        return R"({"name": "gfx/tileset", "rows": [)" + ground + "]}";
    }

    // Rows of a width x height map of one tile type.
    static std::vector<std::string> uniformRows(int32_t width, int32_t height, int32_t type = 0) {
        std::string row;
        for (int32_t column = 0; column < width; ++column) {
            row += (column ? " " : "") + std::to_string(type);
        }
        return std::vector<std::string>(static_cast<size_t>(height), row);
    }

    // The players of the battle, in list order, the first one active.
    static void setPlayers(const std::vector<kestrelmoor::Player*>& list) {
        gannet::GNArray* players = gannet::GNArray::create();
        for (kestrelmoor::Player* player : list) {
            players->addObject(player);
        }
        kestrelmoor::getGameContext()->setObject("player.list", players);
        setActivePlayer(list.empty() ? nullptr : list.front());
    }

    static void setActivePlayer(kestrelmoor::Player* player) {
        kestrelmoor::getGameContext()->setObject("active.player", player);
    }

    // Two sides, ids 0 and 1, the first (human) active; the second computer-controlled when asked.
    static std::pair<TestPlayer*, TestPlayer*> setTwoSides(bool computerEnemy) {
        TestPlayer* first = TestPlayer::create(0);
        TestPlayer* second = TestPlayer::create(1, computerEnemy);
        setPlayers({first, second});
        return {first, second};
    }

    // Level 1 of kTypes for the tile tests: grass, but water on row 4 from column 2 to 6, reef at (8, 7),
    // cover at (8, 5) and an airfield at (8, 2).
    static void loadTileTestLevel() {
        loadLevels({{1,
                     {"0 0 0 0 0 0 0 0 2 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 4 0", "0 0 1 1 1 1 1 0 0 0",
                      "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 3 0", "0 0 0 0 0 0 0 0 0 0",
                      "0 0 0 0 0 0 0 0 0 0"}}});
    }
};

} // namespace kmtest
