// Gestures on the battle map from the bytes: taps, tile selections, long presses and their releases, drags,
// pinches, scrolls, scroll ends and the script's enabled tiles (tasks 6 to 17, 119 and 120), with floats
// that may be NaN, infinite or huge and any integers, on a small battle with stacked units, an area attack,
// a supplier, a transporter and mines, and a selection in one of the interaction modes. Nothing crashes or
// leaks, the map's scale stays within 0.45 to 1.5, its position finite, and every tile handed to the
// selection (task 12) lies on the map.
#include "FuzzSupport.h"
#include "BattleFuzzSupport.h"
#include "GLFuzzSupport.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/platform/GNEGLView.h"
#include "src/app/GameLayerReset.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CalculateFireRange.h"
#include "src/combat/InteractionRange.h"
#include "src/combat/UnitAttack.h"
#include "src/combat/UnitAttackable.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HandleNewMapSelection.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Float.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/ITaskHandler.h"
#include "src/object/TaskData.h"
#include "src/object/ZoomTaskData.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitMine.h"
#include "src/units/UnitSelection.h"
#include "src/units/UnitTransportable.h"
#include "src/units/UnitTransporter.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"
#include "tests/support/UnitDoubles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Each input builds a new battle, plays a list of gestures on it and tears it down again. The
// first byte chooses the selected unit and, if there is one, the next byte its mode; after that
// each operation byte chooses a task whose parameters are read from the bytes behind it. Tasks go
// to the map, while the probe for handed tiles listens on the units, so it checks what reaches
// them and not the raw parameters. The map's scale and position are checked after each operation.
// The stage outlives the inputs; the battle's destructor clears the rest before the next one. The
// two sizes here must match the tile rows in the level text.
constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 6;

// Tank (single attack 1 tile), mortar (area attack 1 to 3 tiles), truck (supplies), lorry (carries tanks),
// mine.
constexpr const char* kLevel = R"({
  "tiles": [{"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"], "stacking": [[true]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 30, "maxRange": 1, "minRange": 1, "attackValue2": 3,
                       "attackValue3": 2, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "mortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 20, "maxRange": 3, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 1, "isAreaAttack": true, "splashFactor": 0.5,
                       "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100, "healStep": 10,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 5, "supplySteps": 1,
                       "supplyRange": 1, "repairs": true, "givesAmmo": true}]},
      {"key": "lorry", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100,
       "components": [{"kind": "movement", "costs": [["grass", 1]]},
                      {"kind": "transport", "capacity": 1, "transportableTemplateIds": ["tank"]}]},
      {"key": "mine", "unitCategory": 0, "footprintSize": 1, "sightRange": 0, "maxHealth": 10,
       "components": [{"kind": "mine", "mineFlag": true, "mineText1": "", "mineText2": "", "mineTemplateIds": [0]}]}
    ]},
  "campaigns": [{"id": 1, "levels": [{"id": 1, "layers": [{"name": "Tiles", "rows": [
    "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"]}]}]}]})";

// These ids follow the order of "types" in the level text, as units and templates are both looked
// up by them. Moving a type there means renumbering here.
constexpr int32_t kTank = 0;
constexpr int32_t kMortar = 1;
constexpr int32_t kTruck = 2;
constexpr int32_t kLorry = 3;
constexpr int32_t kMine = 4;

// Type, side, column, row: two own tanks stacked, an own and an enemy tank stacked, and the rest alone.
constexpr int32_t kUnits[][4] = {{kTank, 0, 2, 2},  {kTank, 0, 2, 2},  {kTank, 0, 4, 2}, {kTank, 1, 4, 2},
                                 {kMortar, 0, 1, 4}, {kTruck, 0, 5, 4}, {kLorry, 0, 6, 1}, {kTank, 1, 6, 4},
                                 {kMine, 0, 3, 4},  {kMine, 1, 3, 3}};
// Ten units at present. The choice of the selected unit divides by one more than this, so the
// spare remainder stands for no selection.
constexpr size_t kUnitCount = sizeof kUnits / sizeof kUnits[0];
// Interaction modes the selection is put in.
constexpr int32_t kModes[] = {-1, 0, 1, 3, 4, 5, 10, 12, 13, 17, 3000};

class Stage : public gannet::GNEGLView {
public:
    // The GL member is constructed before this body runs, so the context exists by the time the
    // view is sized and given to the director.
    Stage() {
        setFrameSize(480.0f, 320.0f);
        gannet::GNDirector::sharedDirector()->setOpenGLView(this);
    }
    // Left empty so that a call to it does not take down the view and context that later inputs
    // still use.
    void end() override {}

private:
    kmfuzz::HeadlessGL mGL;
};

// Reads the input front to back. Past the end it yields zeros, so a value cut short by the end of
// the input still comes out whole and callers need no length checks.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool empty() const { return mAt >= mSize; }
    uint8_t next() { return mAt < mSize ? mData[mAt++] : 0; }
    // Three kinds in four give a small number near the map's edges: -1, 0, 1, 3, 4, 5, 7, 8 or 9,
    // so both valid tiles and ones just outside 8 by 6 come up often. For example, kind 10 gives
    // 8, one column too far. The remaining kinds take four more bytes as any 32-bit value. With
    // the input used up the kind is 0 and the result 0.
    int32_t integer() {
        const uint8_t kind = next();
        if (kind % 4 != 0) {
            return static_cast<int32_t>(kind % 12) - 2;
        }
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            // The first byte read ends up highest: 0, 0, 1, 2 gives 258. The shifting is done
            // unsigned, where high bits may drop out without overflow.
            bits = bits << 8 | next();
        }
        return static_cast<int32_t>(bits);
    }
    // The kind's remainder by 8 chooses the class of value, and its bit 8 the sign of infinite and
    // huge ones: kind 1 is minus infinity, kind 9 plus infinity. An exhausted input reads as kind
    // 0, so missing floats become NaN.
    float real() {
        const uint8_t kind = next();
        switch (kind % 8) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return (kind & 8) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        // Still finite, but close enough to the largest float that doubling it overflows to
        // infinity.
        case 2: return (kind & 8) ? 3.0e38f : -3.0e38f;
        case 3: {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                bits = bits << 8 | next();
            }
            float value;
            // Copying the bytes reinterprets the pattern without breaking the aliasing rules. It
            // can yield any float, also subnormals and further NaNs; 0x3F800000 gives 1.0.
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        // Half of the kinds land here, with even values from -20 to 490, which cover the 480 by
        // 320 view and a margin around it.
        default: return static_cast<float>(next()) * 2.0f - 20.0f;
        }
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Task 12 as the units receive it.
class HandedTiles : public ITaskHandler {
public:
    void handleTask(TaskData* task) override {
        kmfuzz::require(task->getParam1() >= 0 && task->getParam1() < kColumns);
        kmfuzz::require(task->getParam2() >= 0 && task->getParam2() < kRows);
    }
    int32_t getPriority() const override { return 0; }
};

// The component joins the unit and is enabled only if its init succeeds. The reference from new is
// given up either way, so the returned pointer carries no ownership.
template <typename Made> Made* attach(Unit* unit, Made* component, int32_t priority, const char* name) {
    if (component->init(unit, priority, name, 0)) {
        unit->addComponent(component);
        component->enable();
    }
    component->release();
    return component;
}

struct Battle {
    gannet::GNRetained<HexMap> map;
    gannet::GNRetained<gannet::GNScene> scene;
    std::vector<gannet::GNRetained<Unit>> units;
    HandedTiles handed;

    Battle() {
        const std::array<kmtest::TestPlayer*, 2> sides = kmfuzz::startMapBattle(kLevel, &map, &scene);
        for (int32_t column = 0; column < kColumns; ++column) {
            for (int32_t row = 0; row < kRows; ++row) {
                map->getTileAt(column, row)->changeViewers(false, false);
            }
        }
        // The units keep the order of the table, so an index into one fits the other: index 6 is
        // the lorry.
        for (const auto& made : kUnits) {
            units.emplace_back(place(made, sides[made[1]]));
        }
    }

    ~Battle() {
        // The pool is drained before the teardown for objects left by the gestures, and again
        // after it for those the teardown itself released late. The units go in this body, while
        // the tile probe they were given is still alive. The game layer is reset last, once the
        // battle's own references are dropped.
        kmfuzz::HeadlessGL::drainPool();
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
        map->cleanup();
        units.clear();
        map.reset();
        scene.reset();
        kmfuzz::HeadlessGL::drainPool();
        resetGameLayer();
    }

    Unit* place(const int32_t (&made)[4], Player* owner) {
        kmtest::TestUnit* unit = kmtest::TestUnit::create(made[0], owner, made[0] == kMine ? 5 : 8);
        unit->getContext()->setParent(getGameContext());
        unit->setMapPosition(made[2], made[3]);
        map->addChildAtMapPosition(made[2], made[3], unit, unit->getLayer());
        unit->setHealth(100);
        const UnitTemplate* type = UnitTemplate::getById(made[0]);
        // Mines get their mine component alone: no selection, attack or tile handling, and no
        // probe for task 12.
        if (made[0] == kMine) {
            unit->setMineComponent(UnitMine::create(unit));
            unit->addComponent(unit->getMineComponent());
        } else {
            // In this level the tank and the mortar have attacks; truck and lorry skip this block.
            if (!type->attacks.empty()) {
                attach(unit, new AttackHandlerComponent(), 0, nullptr);
                attach(unit, new InteractionRange(), 1, nullptr);
                attach(unit, new UnitAttack(), 0, nullptr);
                attach(unit, new CalculateFireRange(), 0, nullptr);
            }
            attach(unit, new UnitAttackable(), 0, nullptr);
            if (made[0] == kTruck) {
                attach(unit, new SupplyComponent(), 0, "supply");
            } else if (made[0] == kLorry) {
                // Relies on the lorry's template having a transport entry, since front() on an
                // empty vector is undefined.
                unit->setTransportComponent(TransportComponent::create(unit, type->transports.front()));
                unit->addComponent(unit->getTransportComponent());
                attach(unit, new UnitTransporter(), 0, "transporter");
            } else {
                // Tanks and mortars both become transportable, though the lorry's list names only
                // the tank, so there is a passenger that fits and one that is not listed.
                unit->setTransportableComponent(attach(unit, new UnitTransportable(), 0, "transportable"));
            }
            attach(unit, new UnitSelection(), 0, nullptr);
            unit->addComponent(HandleNewMapSelection::create(unit, 1));
            unit->subscribeTask(12, &handed);
        }
        map->getTileAt(made[2], made[3])->addUnit(unit);
        // Sent last, so that whatever handles it finds the unit with all its components and
        // already on its tile.
        TaskData created(1, 0, 0);
        unit->sendTask(&created);
        return unit;
    }

    void send(int32_t id, int32_t param1, int32_t param2) {
        TaskData task(id, param1, param2);
        map->sendTask(&task);
    }

    void requireMapInPlace() const {
        const float scale = map->getScaleX();
        // A NaN scale fails here too, because both comparisons are false for it. The position has
        // no fixed range, so it needs the separate test for being finite.
        kmfuzz::require(scale >= 0.45f && scale <= 1.5f);
        kmfuzz::require(std::isfinite(map->getPositionX()) && std::isfinite(map->getPositionY()));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input, before any battle needs the director's view, and kept until the
    // process ends.
    static Stage* stage = new Stage();
    (void)stage;
    if (size < 2) {
        return 0;
    }
    Battle battle;
    Bytes bytes(data, size);
    const uint8_t pick = bytes.next();
    // With ten units the remainder runs from 0 to 10: 17 gives 6, the lorry, and 21 gives 10,
    // which leaves nothing selected and reads no mode byte.
    if (pick % (kUnitCount + 1) < kUnitCount) {
        Unit* selected = battle.units[pick % (kUnitCount + 1)];
        // The mode is written straight into the unit's context, so any mode can meet any unit,
        // even a mine. It is in place before the unit is published as the selection.
        selected->getContext()->setInt("unit.interactionmode", kModes[bytes.next() % (sizeof kModes / sizeof kModes[0])]);
        getGameContext()->setObject("active.selection", selected);
    }
    constexpr int32_t kTasks[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 119, 120};
    // Ends for any input, as each round uses up at least the operation byte.
    while (!bytes.empty()) {
        const uint8_t op = bytes.next();
        const int32_t id = kTasks[op % (sizeof kTasks / sizeof kTasks[0])];
        // These four tasks take whole numbers; the others take floats packed into the integer
        // parameters, and task 15 carries a third float in a task type of its own.
        if (id == 7 || id == 9 || id == 11 || id == 120) {
            battle.send(id, bytes.integer(), bytes.integer());
        } else if (id == 15) {
            ZoomTaskData zoom(id, taskParamFromFloat(bytes.real()), taskParamFromFloat(bytes.real()), bytes.real());
            battle.map->sendTask(&zoom);
        } else {
            battle.send(id, taskParamFromFloat(bytes.real()), taskParamFromFloat(bytes.real()));
        }
        // The top bit decides whether time moves on by 0.1 seconds; without it the next gesture
        // follows with no update in between. Operation 0x89 is 137, remainder 11 by 14, so it
        // sends task 17 and then updates.
        if (op & 0x80) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(0.1f);
            GameEventDispatcher::sharedInstance()->update(0.1f);
        }
        battle.requireMapInPlace();
    }
    return 0;
}
