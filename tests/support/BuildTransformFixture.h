#pragma once

// Unit types that build, transform and capture, and a drawn rules map of them whose units the real unit
// factory makes, for the builder and transformation tests. Game tests only.

#include "src/hud/InteractionButtonHandler.h"
#include "src/object/Context.h"
#include "src/object/Float.h"
#include "src/object/TaskData.h"
#include "src/object/Integer.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/RulesFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

// Tiles 0 grass, 1 water, 2 rock. Types: 0 tank (4 action points, 2 attacks a turn, 100 gold), 1 engineer
// (builds a bunker on grass for 30 supplies, a barrier on no tile for 5; load 30), 2 bunker, 3 barrier,
// 4 mine, 5 truck (6 action points, 3 attacks; transformations: 0 into a tank on its own tile for 100,
// 1 a lorry within 2 tiles for 50 not starting on rock, 2 a bunker next to it for nothing, 3 into the
// ship nobody may buy, 4 into a type the tables lack), 6 lorry (3 action points, 1 attack, carries a truck), 7 ship, 8 engineer
// without supply, 9 ferry (carries a truck; turns into a tank for nothing), 10 soldier (captures), 11 depot
// (capturable). The lorry's and the bunker's target tiles show "SpawnEntrance".
constexpr const char* kBuildTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}, {"key": "water", "baseCost": 2}, {"key": "rock", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP"],
    "stacking": [[false, false], [false, false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100, "price": 100,
       "actionPoints": 4,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]},
                      {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 2, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "engineer", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "actionPoints": 3,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]},
                      {"kind": "supply", "maxSupplyLoad": 30, "supplySteps": 1, "supplyRange": 1},
                      {"kind": "builder", "buildOptions": [
                        {"optionValue1": 2, "optionValue2": 30, "optionTemplateIds": [0]},
                        {"optionValue1": 3, "optionValue2": 5, "optionTemplateIds": []}]}]},
      {"key": "bunker", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100, "price": 20},
      {"key": "barrier", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100},
      {"key": "mine", "unitCategory": 0, "footprintSize": 1, "maxHealth": 1, "components": [{"kind": "mine"}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "actionPoints": 6,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]},
                      {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 3, "damageFactors": {"UNIT_CAT_LAND": 1}},
                      {"kind": "transform", "transformValue1": 0, "transformValue2": 0,
                       "transformValue3": 100, "needsTargetTile": false, "transformText1": "",
                       "transformText2": "", "transformText3": ""},
                      {"kind": "transform", "transformValue1": 6, "transformValue2": 2,
                       "transformValue3": 50, "needsTargetTile": true, "transformText1": "",
                       "transformText2": "", "transformText3": "SpawnEntrance", "transformTemplateIds": [2]},
                      {"kind": "transform", "transformValue1": 2, "transformValue2": 1,
                       "transformValue3": 0, "needsTargetTile": true, "transformText1": "",
                       "transformText2": "", "transformText3": "SpawnEntrance"},
                      {"kind": "transform", "transformValue1": 7, "transformValue2": 0,
                       "transformValue3": 10, "needsTargetTile": false, "transformText1": "",
                       "transformText2": "", "transformText3": ""},
                      {"kind": "transform", "transformValue1": 99, "transformValue2": 0,
                       "transformValue3": 30, "needsTargetTile": false, "transformText1": "",
                       "transformText2": "", "transformText3": ""}]},
      {"key": "lorry", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100, "price": 60,
       "actionPoints": 3,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]},
                      {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}},
                      {"kind": "transport", "capacity": 1, "transportableTemplateIds": ["truck"]}]},
      {"key": "ship", "unitCategory": 1, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["rock", -1]]}]},
      {"key": "lonelyEngineer", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "components": [{"kind": "builder", "buildOptions": [
                        {"optionValue1": 2, "optionValue2": 0, "optionTemplateIds": [0]}]}]},
      {"key": "ferry", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "actionPoints": 3,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]},
                      {"kind": "transport", "capacity": 1, "transportableTemplateIds": ["truck"]},
                      {"kind": "transform", "transformValue1": 0, "transformValue2": 0,
                       "transformValue3": 0, "needsTargetTile": false, "transformText1": "Grass1",
                       "transformText2": "Grass1", "transformText3": ""}]},
      {"key": "soldier", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 10,
       "actionPoints": 3, "canCapture": true, "spriteName": "RadarDetected1",
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["rock", 1]]}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 30,
       "isCapturable": true, "spriteName": "iconLandActive"}
    ]
  })";

// The type ids of kBuildTypes.
struct BuildTypes {
    static constexpr int32_t kTankType = 0;
    static constexpr int32_t kEngineerType = 1;
    static constexpr int32_t kBunkerType = 2;
    static constexpr int32_t kBarrierType = 3;
    static constexpr int32_t kMineType = 4;
    static constexpr int32_t kTruckType = 5;
    static constexpr int32_t kLorryType = 6;
    static constexpr int32_t kShipType = 7;
    static constexpr int32_t kLonelyEngineerType = 8;
    static constexpr int32_t kFerryType = 9;
    static constexpr int32_t kSoldierType = 10;
    static constexpr int32_t kDepotType = 11;
};

// A map of kBuildTypes whose level sells tanks, lorries and bunkers.
class BuildTransformFixture : public RulesFixture, public BuildTypes {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        makeBuildMap(uniformRows(8, 6));
    }
    void TearDown() override {
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        kestrelmoor::InteractionButtonHandler::purge();
        RulesFixture::TearDown();
    }

    // Level 1 of the rows with the build types, two human sides (the first active) and its map.
    void makeBuildMap(const std::vector<std::string>& rows) {
        if (map) {
            dropMap();
        }
        std::string json = std::string("{") + kBuildTypes + R"(, "campaigns": [{"id": 1, "levels": [{"id": 1,
            "purchasableTemplateIds": ["tank", "lorry", "bunker"], "layers": [{"name": "Tiles", "rows": [)";
        for (size_t row = 0; row < rows.size(); ++row) {
            json += (row ? ",\"" : "\"") + rows[row] + "\"";
        }
        json += "]}]}]}]}";
        loadDescription(json);
        std::tie(me, enemy) = setTwoSides(false);
        makeMap();
        kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
        kestrelmoor::getGameContext()->setInt("game.mode", 0);
    }

    // A unit of the type made by the factory for the side (null: nobody) on the tile.
    kestrelmoor::Unit* spawn(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row) {
        kestrelmoor::Unit* unit = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(
            kestrelmoor::Unit::nextUnitId(), templateId, owner ? owner->getPlayerId() : -1, column, row, 0, nullptr);
        EXPECT_NE(unit, nullptr);
        return unit;
    }

    // A mine of the side on the tile, hidden or revealed.
    kestrelmoor::Unit* mineAt(kestrelmoor::Player* owner, int32_t column, int32_t row, bool revealed) {
        kestrelmoor::Unit* mine = spawn(kMineType, owner, column, row);
        if (mine && mine->getMineComponent()) {
            mine->getMineComponent()->setRevealed(revealed);
        }
        return mine;
    }

    // A tap on the tile for the unit's components, as the map sends it to the selected unit.
    static void tap(kestrelmoor::Unit* unit, int32_t column, int32_t row) {
        unit->getContext()->setObject("selection.handled", nullptr);
        kestrelmoor::TaskData tapped(33, column, row);
        unit->sendTask(&tapped);
    }

    static void send(kestrelmoor::Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        kestrelmoor::TaskData task(id, param1, param2);
        unit->sendTask(&task);
    }

    static void select(kestrelmoor::Unit* unit) {
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
    }
};

} // namespace kmtest
