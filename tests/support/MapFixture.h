#pragma once

// A battle map for tests, headless: placeholder frames for the ground, the markers and "Grass1" (64 x 64,
// so the map has the metrics 32, 64, 48, 31, 62, 16) drawn as coloured hexagons on one generated texture,
// a digit sheet, level tables written from a description in the test, players in the game context, and
// units and unit components whose state the test sets. Game tests only.

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "src/level/LevelData.h"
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
#include "tools/level_writer/LevelWriter.h"

#include <gtest/gtest.h>

#include <cmath>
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

// A unit whose health and hiding the test sets; the rest through the unit's own setters.
class TestUnit : public kestrelmoor::Unit {
public:
    static TestUnit* create(int32_t templateId, kestrelmoor::Player* owner, int32_t layer, int32_t id = 0) {
        auto* unit = new TestUnit();
        unit->initWithContext(nullptr);
        unit->setTemplateId(templateId);
        unit->setPlayer(owner);
        unit->setLayer(layer);
        unit->setId(id);
        unit->mHealth = 10;
        unit->autorelease();
        return unit;
    }
    void setHealth(int32_t health) { mHealth = health; }
    void setHiddenByCamouflage(bool hidden) { mHiddenByCamouflage = hidden; }
};

// Unit components with the state a test sets; each is added to the unit it is made for.
class TestAirplane : public kestrelmoor::AirplaneComponent {
public:
    static TestAirplane* addTo(kestrelmoor::Unit* unit, bool landed, int32_t landedCategory = 0) {
        auto* airplane = new TestAirplane();
        airplane->init(unit, 0, "airplane", 0);
        airplane->mLanded = landed;
        airplane->mLandedUnitCategory = landedCategory;
        unit->addComponent(airplane);
        unit->setAirplaneComponent(airplane);
        airplane->release();
        return airplane;
    }
};

class TestMine : public kestrelmoor::UnitMine {
public:
    static TestMine* addTo(kestrelmoor::Unit* unit, bool detected) {
        auto* mine = new TestMine();
        mine->init(unit, 0, "mine", 0);
        mine->mDetected = detected;
        unit->addComponent(mine);
        unit->setMineComponent(mine);
        mine->release();
        return mine;
    }
};

class TestCamouflage : public kestrelmoor::UnitCamouflage {
public:
    static TestCamouflage* addTo(kestrelmoor::Unit* unit, bool active, int32_t mode) {
        auto* camouflage = new TestCamouflage();
        camouflage->init(unit, 0, "camouflage", 0);
        camouflage->mModeActive = active;
        camouflage->mMode = mode;
        unit->addComponent(camouflage);
        camouflage->release();
        return camouflage;
    }
};

class TestTransport : public kestrelmoor::TransportComponent {
public:
    static TestTransport* addTo(kestrelmoor::Unit* unit, int32_t freeSpace, std::vector<int32_t> templateIds) {
        auto* transport = new TestTransport();
        transport->init(unit, 0, "transport", 0);
        transport->mFreeSpace = freeSpace;
        transport->mTransportableTemplateIds = std::move(templateIds);
        unit->addComponent(transport);
        unit->setTransportComponent(transport);
        transport->release();
        return transport;
    }
};

class TestSupply : public kestrelmoor::SupplyComponent {
public:
    static TestSupply* addTo(kestrelmoor::Unit* unit, std::vector<kestrelmoor::HexTile*> landingTiles) {
        auto* supply = new TestSupply();
        supply->init(unit, 0, "supply", 0);
        supply->mLandingTiles = std::move(landingTiles);
        unit->addComponent(supply);
        unit->setSupplyComponent(supply);
        supply->release();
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
        registerPlaceholderFrames();
        writePng("gfx/numbers.PNG", 120, 18, {255, 255, 255, 255});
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

    static void resetGame() {
        kestrelmoor::LevelData::resetAllTablesForTesting();
        kestrelmoor::Unit::clearRegistry();
        kestrelmoor::resetGameContext();
    }

    // Loads the types and one level per (id, rows) entry; rows are tile type numbers as the map is seen
    // (top row first). extraLayers (JSON layer objects) come before every level's "Tiles" layer, sprites is
    // the description's sprite sheet list.
    static void loadLevels(const std::vector<std::pair<int32_t, std::vector<std::string>>>& levels,
                           const std::string& extraLayers = "", const std::string& sprites = "") {
        std::string json = std::string("{") + (sprites.empty() ? "" : "\"sprites\": " + sprites + ",") + kTypes +
                           R"(, "campaigns": [{"id": 1, "levels": [)";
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
        Json::Value description;
        std::string error;
        std::string bytes;
        ASSERT_TRUE(levelwriter::parseDescription(json, &description, &error)) << error;
        ASSERT_TRUE(levelwriter::writeLevelFile(description, ".", &bytes, &error)) << error;
        kestrelmoor::LevelData::loadData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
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

    // Colours of the placeholder frames; each frame is a hexagon filling its 64 x 64 cell, the markers a
    // smaller one, so that pictures show which marker is where.
    struct PlaceholderFrame {
        const char* name;
        uint8_t r, g, b, a;
        // Radius of the hexagon in the cell; 32 fills it.
        float radius;
    };

    static std::vector<PlaceholderFrame> placeholderFrames() {
        std::vector<PlaceholderFrame> frames = {
            {"Grass1", 60, 140, 60, 255, 32},
            {"Water1", 40, 80, 170, 255, 32},
            {"Occupied", 90, 90, 90, 255, 32},
            {"TileSelectionArea", 255, 230, 80, 140, 30},
            {"UnitSelector", 255, 255, 255, 255, 14},
            {"TileSelectionPosition", 120, 220, 255, 200, 22},
            {"TileSelectionRadarArea", 80, 255, 160, 200, 22},
            {"TileSelectionPositionArea", 160, 200, 255, 200, 26},
            {"TileSelectionPath", 255, 150, 40, 255, 12},
            {"TileSelectionGoal", 255, 40, 40, 255, 16},
            {"TileSelectionTarget", 255, 0, 160, 255, 16},
            {"TileSelectionSupply", 40, 255, 40, 255, 16},
            {"TileSelectionGoalGlow", 255, 120, 120, 200, 26},
            {"TileSelectionTargetGlow", 255, 120, 200, 200, 26},
            {"TileSelectionSupplyGlow", 120, 255, 120, 200, 26},
            {"TileSelectionSpawnGlow", 200, 200, 255, 200, 26},
            {"iconLandActive", 255, 255, 0, 255, 10},
            {"ControllerFieldSelection", 0, 255, 255, 255, 30},
            {"iconPlaceBunkerActive", 160, 100, 40, 255, 10},
            {"RadarDetected1", 0, 255, 0, 255, 8},
            {"SpawnEntrance", 200, 0, 255, 255, 12},
            {"TankWreck", 50, 40, 30, 255, 18},
            {"ShipWreck3", 30, 40, 50, 255, 18},
            {"triangleCost", 255, 255, 255, 255, 10},
        };
        return frames;
    }

    // Every frame the map and its markers ask for, each in a cell of its own on one texture; the arrows and
    // the marker animation in light grey. "Rock2" lies alone on a second texture.
    void registerPlaceholderFrames() {
        std::vector<PlaceholderFrame> frames = placeholderFrames();
        std::vector<std::string> names;
        for (const PlaceholderFrame& frame : frames) {
            names.push_back(frame.name);
        }
        for (int direction = 1; direction <= 6; ++direction) {
            names.push_back("RotationArrow" + std::to_string(direction));
            names.push_back("RotationArrow" + std::to_string(direction) + "Press");
        }
        for (int number = 1; number <= 3; ++number) {
            names.push_back("Marker0" + std::to_string(number));
        }
        for (int number = 1; number <= 71; number += 2) {
            names.push_back(std::string("MarkerAnimation") + (number < 10 ? "0" : "") + std::to_string(number));
        }
        constexpr int kCell = 64;
        constexpr int kColumns = 16;
        constexpr int kRows = 8;
        ASSERT_LE(names.size(), static_cast<size_t>(kColumns * kRows));
        std::vector<unsigned char> pixels(static_cast<size_t>(kCell) * kColumns * kCell * kRows * 4, 0);
        for (size_t cell = 0; cell < names.size(); ++cell) {
            const PlaceholderFrame look =
                cell < frames.size() ? frames[cell] : PlaceholderFrame{"", 230, 230, 230, 255, 20};
            paintHexagon(pixels, kCell * kColumns, static_cast<int>(cell % kColumns) * kCell,
                         static_cast<int>(cell / kColumns) * kCell, kCell, look);
        }
        auto* texture = new gannet::GNTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kCell * kColumns,
                                          kCell * kRows, gannet::GNSize(kCell * kColumns, kCell * kRows)));
        gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        for (size_t cell = 0; cell < names.size(); ++cell) {
            // The cost triangle is smaller than a tile.
            const bool triangle = names[cell] == "triangleCost";
            const gannet::GNRect rect(static_cast<float>(cell % kColumns) * kCell,
                                      static_cast<float>(cell / kColumns) * kCell, triangle ? 20 : kCell,
                                      triangle ? 16 : kCell);
            cache->addSpriteFrame(
                gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
                names[cell].c_str());
        }
        texture->release();

        auto* second = new gannet::GNTexture2D();
        std::vector<unsigned char> rock(static_cast<size_t>(kCell) * kCell * 4, 0);
        paintHexagon(rock, kCell, 0, 0, kCell, PlaceholderFrame{"Rock2", 120, 120, 120, 255, 32});
        ASSERT_TRUE(second->initWithData(rock.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kCell, kCell,
                                         gannet::GNSize(kCell, kCell)));
        const gannet::GNRect rect(0, 0, kCell, kCell);
        cache->addSpriteFrame(gannet::GNSpriteFrame::createWithTexture(second, rect, false, gannet::GNPointZero,
                                                                       rect.size),
                              "Rock2");
        second->release();
    }

    // A pointy-top hexagon of the radius centred in the cell (rows top first, as the texture takes them).
    static void paintHexagon(std::vector<unsigned char>& pixels, int side, int left, int top, int cell,
                             const PlaceholderFrame& look) {
        const float centre = static_cast<float>(cell) / 2.0f;
        const float halfWidth = look.radius * 0.8660254f;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const float dx = std::fabs(static_cast<float>(x) + 0.5f - centre);
                const float dy = std::fabs(static_cast<float>(y) + 0.5f - centre);
                if (dx > halfWidth || dy > look.radius - dx * 0.57735027f) {
                    continue;
                }
                unsigned char* p = &pixels[(static_cast<size_t>(top + y) * side + static_cast<size_t>(left + x)) * 4];
                p[0] = look.r;
                p[1] = look.g;
                p[2] = look.b;
                p[3] = look.a;
            }
        }
    }

    gannet::GNRetained<kestrelmoor::HexMap> map;
    gannet::GNRetained<gannet::GNScene> scene;
};

} // namespace kmtest
