#pragma once

// A battle map for tests, headless: the placeholder map frames, a digit sheet, level tables written from a
// description in the test, players in the game context, and units and unit components whose state the test
// sets. Game tests only.

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "src/app/GameLayerReset.h"
#include "src/level/LevelData.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"
#include "src/units/UnitMine.h"
#include "support/LevelDescription.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// A side whose index, faction and kind the test chooses.
class TestPlayer : public kestrelmoor::Player {
public:
    static TestPlayer* create(int32_t id, bool computer = false, int32_t faction = 1) {
        auto* player = new TestPlayer();
        player->initWithContext(nullptr);
        player->mPlayerId = id;
        player->mFaction = faction;
        player->mComputer = computer;
        player->autorelease();
        return player;
    }
    bool isComputer() const override { return mComputer; }

private:
    bool mComputer = false;
};

// A unit whose health and hiding the test sets; the rest through the unit's own setters. Tiles know units by
// id: each gets a registered id of its own unless the test gives one.
class TestUnit : public kestrelmoor::Unit {
public:
    static TestUnit* create(int32_t templateId, kestrelmoor::Player* owner, int32_t layer, int32_t id = 0) {
        auto* unit = new TestUnit();
        unit->initWithContext(nullptr);
        unit->setTemplateId(templateId);
        unit->setPlayer(owner);
        unit->setLayer(layer);
        if (id == 0) {
            id = kestrelmoor::Unit::nextUnitId();
            kestrelmoor::Unit::registerId(id, unit);
        }
        unit->setId(id);
        unit->mHealth = 10;
        unit->autorelease();
        return unit;
    }
    void setHealth(int32_t health) { mHealth = health; }
    void setHiddenByCamouflage(bool hidden) { mHiddenByCamouflage = hidden; }
    void setActionPoints(int32_t points) { mActionPoints = points; }
    void setFuel(int32_t fuel) { mFuel = fuel; }
    void setFortified(bool fortified) { mFortified = fortified; }
    void setAttackable(bool attackable) { mAttackable = attackable; }
    void setTransporter(kestrelmoor::Unit* transporter) { mTransporter = transporter; }
};

// Unit components with the state a test sets; each is added to the unit it is made for.
template <typename Made> Made* attachComponent(kestrelmoor::Unit* unit, const char* name) {
    auto* made = new Made();
    made->init(unit, 0, name, 0);
    unit->addComponent(made);
    made->release();
    return made;
}

class TestAirplane : public kestrelmoor::AirplaneComponent {
public:
    static TestAirplane* addTo(kestrelmoor::Unit* unit, bool landed, int32_t landedCategory = 0) {
        auto* airplane = attachComponent<TestAirplane>(unit, "airplane");
        airplane->mLanded = landed;
        airplane->mLandedUnitCategory = landedCategory;
        unit->setAirplaneComponent(airplane);
        return airplane;
    }
};

class TestMine : public kestrelmoor::UnitMine {
public:
    static TestMine* addTo(kestrelmoor::Unit* unit, bool detected) {
        auto* mine = attachComponent<TestMine>(unit, "mine");
        mine->mDetected = detected;
        unit->setMineComponent(mine);
        return mine;
    }
};

// Found by its name.
class TestCamouflage : public kestrelmoor::UnitCamouflage {
public:
    static TestCamouflage* addTo(kestrelmoor::Unit* unit, bool active, int32_t mode) {
        auto* camouflage = attachComponent<TestCamouflage>(unit, "camouflage");
        camouflage->mModeActive = active;
        camouflage->mMode = mode;
        return camouflage;
    }
};

class TestTransport : public kestrelmoor::TransportComponent {
public:
    static TestTransport* addTo(kestrelmoor::Unit* unit, int32_t freeSpace,
                                std::vector<int32_t> templateIds) {
        auto* transport = attachComponent<TestTransport>(unit, "transport");
        transport->mFreeSpace = freeSpace;
        transport->mTransportableTemplateIds = std::move(templateIds);
        unit->setTransportComponent(transport);
        return transport;
    }
    void load(kestrelmoor::Unit* unit) { mLoadedUnits.push_back(unit); }
};

class TestSupply : public kestrelmoor::SupplyComponent {
public:
    static TestSupply* addTo(kestrelmoor::Unit* unit, std::vector<kestrelmoor::HexTile*> landingTiles) {
        auto* supply = attachComponent<TestSupply>(unit, "supply");
        supply->mLandingTiles = std::move(landingTiles);
        unit->setSupplyComponent(supply);
        return supply;
    }
};

class MapFixture : public SceneReferenceFixture {
protected:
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
          {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 2,
           "groundSpriteName": "TankWreck", "groundSpriteOffsetX": 3, "groundSpriteOffsetY": -2,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1], ["reef", 1],
                                                          ["airfield", 1], ["cover", 2]]}]},
          {"key": "ship", "unitCategory": 1, "footprintSize": 3, "groundSpriteName": "ShipWreck1",
           "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["reef", -1],
                                                          ["airfield", -1], ["cover", -1]]}]},
          {"key": "plane", "unitCategory": 2, "footprintSize": 1,
           "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1], ["reef", 1],
                                                          ["airfield", 1], ["cover", 1]]},
                          {"kind": "airplane", "landedUnitCategory": 0}]},
          {"key": "bunker", "unitCategory": 0, "footprintSize": 1}
        ]
      })";
    static constexpr int32_t kTank = 0;
    static constexpr int32_t kShip = 1;
    static constexpr int32_t kPlane = 2;
    static constexpr int32_t kBunker = 3;
    static constexpr int32_t kGroundLayer = 8;
    static constexpr int32_t kLowAirLayer = 10;
    static constexpr int32_t kAircraftLayer = 12;

    void SetUp() override {
        SceneReferenceFixture::SetUp();
        resetGame();
        ASSERT_TRUE(registerPlaceholderMapFrames());
    }

    void TearDown() override {
        if (scene) {
            scene->onExit();
            scene->removeAllChildrenWithCleanup(true);
            scene.reset();
        }
        if (map) {
            map->cleanup();
            map.reset();
        }
        // Lets the map and its components go while the director they registered with still exists.
        gannet::GNPoolManager::sharedPoolManager()->pop();
        gannet::GNPoolManager::sharedPoolManager()->push();
        resetGame();
        SceneReferenceFixture::TearDown();
    }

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

public:
    // Loads the tables of a whole level description (JSON, as the level writer takes it).
    static void loadDescription(const std::string& json) {
        std::string error;
        ASSERT_TRUE(loadLevelDescription(json, &error)) << error;
    }

protected:

    // The sheet list and a ground layer (for loadLevels) that draws Grass1 for tile type 0 and Water1 for
    // type 1 of the rows.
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
    void setPlayers(const std::vector<kestrelmoor::Player*>& list) {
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

    // The map of the level in a running scene; the test fails when it cannot be made.
    kestrelmoor::HexMap* makeMap(int32_t levelId = 1) {
        map = kestrelmoor::HexMap::create(levelId, kestrelmoor::getGameContext());
        EXPECT_NE(map.get(), nullptr);
        if (map) {
            scene = gannet::GNScene::create();
            scene->addChild(map);
            scene->onEnter();
        }
        return map;
    }

    // Runs the director's scheduler (actions, per-frame updates) for the seconds in 1/60 s steps.
    static void runFor(float seconds) {
        gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
        for (float passed = 0.0f; passed < seconds; passed += 1.0f / 60.0f) {
            scheduler->update(1.0f / 60.0f);
        }
    }

    // A unit of the template standing on (column, row): placed on the map and added to the tile.
    TestUnit* placeUnit(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                        int32_t layer = kGroundLayer, int32_t facing = 0) {
        TestUnit* unit = TestUnit::create(templateId, owner, layer);
        unit->setMapPosition(column, row);
        unit->setFacing(facing);
        map->addChildAtMapPosition(column, row, unit, layer);
        map->getTileAt(column, row)->addUnit(unit);
        return unit;
    }

    gannet::GNRetained<kestrelmoor::HexMap> map;
    gannet::GNRetained<gannet::GNScene> scene;
};

} // namespace kmtest
