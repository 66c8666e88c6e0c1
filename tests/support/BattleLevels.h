#pragma once

// Level descriptions of test battles (the level writer's JSON): the battle tile and unit types, the
// factions "Neutral" 0, "US" 1 and "JP" 2, and levels of one campaign. Shared by the battle fixture, the
// save fuzzing and the save benchmark; no test framework needed.

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

// Tiles 0 grass, 1 water. Units: tank (300 gold, leaves a wreck), ship, plane, a transporter that takes
// tanks, a carrier that takes planes, a mine, a cruiser of three tiles
// (with a socket skeleton "Cruiser.json" where the test writes one), a supply truck. A tank in the
// transporter shows as the frame "<faction>CargoTank".
constexpr const char* kBattleTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}, {"key": "water", "baseCost": 2}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR"],
    "stacking": [[false, false, true], [false, false, true], [true, true, false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "price": 300, "maxHealth": 80,
       "spriteName": "TankWreck", "groundSpriteName": "TankWreck", "secondSpriteName": "Tank",
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "ship", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "price": 400, "maxHealth": 90,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]}]},
      {"key": "plane", "unitCategory": 2, "footprintSize": 1, "sightRange": 3, "price": 500, "maxHealth": 50,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1]]}, {"kind": "airplane"}]},
      {"key": "transporter", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "price": 200,
       "maxHealth": 40, "spriteName": "ShipWreck3",
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]},
                      {"kind": "transport", "capacity": 2, "transportableTemplateIds": ["tank"],
                       "cargoSpriteName": "Cargo"}]},
      {"key": "carrier", "unitCategory": 1, "footprintSize": 1, "sightRange": 3, "price": 900, "maxHealth": 120,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]},
                      {"kind": "transport", "capacity": 4, "isCarrier": true,
                       "transportableTemplateIds": ["plane"]}]},
      {"key": "mine", "unitCategory": 0, "footprintSize": 1, "price": 50, "maxHealth": 1,
       "components": [{"kind": "mine"}]},
      {"key": "cruiser", "unitCategory": 1, "footprintSize": 3, "sightRange": 3, "price": 700, "maxHealth": 100,
       "spineSkeletonName": "Cruiser.json",
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "price": 150, "maxHealth": 40,
       "spriteName": "RadarDetected1",
       "actionPoints": 5, "healStep": 10, "supplyStep": 2,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 30, "fuelStep": 10,
                       "costs": [["grass", 1], ["water", -1]]},
                      {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 10, "supplySteps": 1, "supplyRange": 1,
                       "givesAmmo": true, "givesFuel": true, "repairs": true}]}
    ]
  })";

// One level of a battle description.
struct BattleLevel {
    int32_t id = 1;
    // Tile type numbers as seen, top row first (0 grass, 1 water).
    std::vector<std::string> rows = std::vector<std::string>(6, "0 0 0 0 0 0 0 0");
    // JSON array of the sides: {"factionId": "US" or "JP" or "Neutral", "playerValue1", "playerValue2",
    // "playerFlag"}.
    std::string players =
        R"([{"factionId": "US", "playerValue1": 1, "playerValue2": 2}, {"factionId": "JP", "playerValue1": 6, "playerValue2": 3}])";
    // JSON array of units of the "Units" layer: {"column", "row", "templateId", "ownerIndex", "unitId",
    // "placementValue" (a unit type or -1), "squadId", "rotationPlusOne"}.
    std::string units = "[]";
    // Further members of the level object, each followed by a comma ("\"tags\": [0], ").
    std::string extra;
};

// A tank of each side, far apart: a battle neither side has decided.
constexpr const char* kFacingTanks =
    R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
        {"column": 5, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";

// The first place of the text "from" in the description takes "to"; false when there is none.
inline bool replaceInDescription(std::string& description, const std::string& from, const std::string& to) {
    const size_t at = description.find(from);
    if (at == std::string::npos) {
        return false;
    }
    description.replace(at, from.size(), to);
    return true;
}

// The description of the battle types, the factions and the levels; extraTypes (unit type objects, each
// preceded by a comma) join the types.
inline std::string battleLevelsDescription(const std::vector<BattleLevel>& levels, const std::string& extraTypes = "") {
    std::string types = kBattleTypes;
    types.insert(types.rfind("\n    ]\n  }"), extraTypes);
    std::string json = "{" + types + R"(,
      "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US"}, {"id": 2, "name": "JP"}],
      "campaigns": [{"id": 1, "levels": [)";
    for (size_t i = 0; i < levels.size(); ++i) {
        const BattleLevel& level = levels[i];
        std::string rows;
        for (size_t row = 0; row < level.rows.size(); ++row) {
            rows += (row ? ", \"" : "\"") + level.rows[row] + "\"";
        }
        json += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(level.id) + ", " + level.extra +
                "\"players\": " + level.players + ", \"layers\": [{\"name\": \"Tiles\", \"rows\": [" + rows +
                "]}, {\"name\": \"Units\", \"units\": " + level.units + "}]}";
    }
    return json + "]}]}";
}

// Level 1 with something in every block of its save: a script and a trigger, the cargo of a transporter,
// units of both sides and of none, a mine; unit ids rise in the order the level file lists the units
// (column by column), so that the map keeps their wrecks in the order a restore lays them.
inline BattleLevel savedBattleLevel() {
    BattleLevel level;
    level.extra = R"("scriptName": "mission1", "triggers": [{"type": 1, "callbackName": "onStart"}], )";
    level.units = R"([
      {"column": 0, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
      {"column": 1, "row": 0, "templateId": "transporter", "ownerIndex": 0, "unitId": 2, "placementValue": "tank",
       "squadId": 3},
      {"column": 2, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 3, "placementValue": -1},
      {"column": 5, "row": 2, "templateId": "ship", "ownerIndex": -1, "unitId": 4, "placementValue": -1},
      {"column": 6, "row": 4, "templateId": "mine", "ownerIndex": 1, "unitId": 5, "placementValue": -1}])";
    return level;
}

} // namespace kmtest
