// Another device's recorded turn comes back as tasks and messages on this battle's units: the bytes become
// replayed combat starts (task 51, at a unit or at a tile), finish-at-once (task 90), triggered attacks
// (message 127), loads (task 79), unloads (task 84), carrier resupplies (message 49), mines going off
// (message 127 from a mine), mine searches (task 124) and sonar pings (task 122), either cut short (task 90)
// or not, transformations (task 128, with any requested id, cut short or not), the messages of a
// transformation (138), a build (132) and a purchase (17), and frames between them, on a small battle of two
// armed sides with a supply truck, transporters, a carrier, a mine of each side, a mine searcher, a sonar
// ship and a transforming unit of each side. Whatever they ask, nothing crashes or leaks, and once the frames
// have run out no dead unit stands on a tile, no "aoe." unit is left, no attack or attackable holds a combat,
// input is free, every carried unit sits in exactly one hold, off the map, and no unit's id is held by
// another unit than the one it became.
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
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Float.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/BuildMessage.h"
#include "src/object/TaskData4.h"
#include "src/object/TransformMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/level/UnitTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/units/CarrierComponent.h"
#include "src/units/DetectMineComponent.h"
#include "src/units/SonarComponent.h"
#include "src/units/UnitMine.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitDeath.h"
#include "src/units/UnitSupplier.h"
#include "src/units/UnitSupplyable.h"
#include "src/units/UnitTransportable.h"
#include "src/units/UnitTransporter.h"
#include "src/util/PauseCounters.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"
#include "tests/support/UnitDoubles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// These match the 8 by 6 "Tiles" layer in kLevel and must change with it. Steps reduce their bytes
// by them to stay on the map: byte 29 gives column 29 % 8 = 5 and row (29 / 8) % 6 = 3.
constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 6;

// Tank (1 tile, single), gun (1 to 3 tiles, direct fire), mortar (area, 1 to 3 tiles), depot (no attack).
constexpr const char* kLevel = R"({
  "tiles": [{"key": "grass", "baseCost": 1, "attackModifier": 1, "defenseModifier": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"], "stacking": [[false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100, "templateValue": 300,
       "components": [{"kind": "attack", "baseDamage": 30, "maxRange": 1, "minRange": 1, "attackValue2": 3,
                       "attackValue3": 2, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "gun", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "attack", "baseDamage": 25, "maxRange": 3, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 1, "isDirectFire": true, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "mortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "attack", "baseDamage": 20, "maxRange": 3, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 1, "isAreaAttack": true, "splashFactor": 0.5,
                       "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100, "templateValue": 400},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100, "healStep": 10,
       "components": [{"kind": "supply", "isAirfield": false, "maxSupplyLoad": 5, "supplySteps": 1,
                       "supplyRange": 1, "repairs": true, "givesAmmo": true}]},
      {"key": "lorry", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100,
       "components": [{"kind": "transport", "capacity": 1, "transportableTemplateIds": ["tank", "gun", "converter"]}]},
      {"key": "carrier", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "maxHealth": 100,
       "components": [{"kind": "transport", "capacity": 2, "isCarrier": true,
                       "transportableTemplateIds": ["tank", "mortar"]}]},
      {"key": "mine", "unitCategory": 0, "footprintSize": 1, "sightRange": 0, "maxHealth": 10,
       "components": [{"kind": "attack", "baseDamage": 30, "maxRange": 0, "minRange": -1, "attackValue2": 1,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}},
                      {"kind": "mine", "mineFlag": true, "mineText1": "", "mineText2": "", "mineTemplateIds": [0]}]},
      {"key": "searcher", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "detectMine", "detectValue1": 0, "detectValue2": 2, "detectTemplateIds": [7],
                       "detectText1": "", "detectText2": "", "detectText3": ""}]},
      {"key": "sonarShip", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
       "components": [{"kind": "sonar", "sonarValue1": 0, "sonarValue2": 2, "sonarValue3": 2, "sonarText": ""}]},
      {"key": "converter", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "maxHealth": 100,
       "components": [{"kind": "transform", "transformValue1": 0, "transformValue2": 0, "transformValue3": 40},
                      {"kind": "transform", "transformValue1": 5, "transformValue2": 1, "transformValue3": 20,
                       "needsTargetTile": true},
                      {"kind": "transform", "transformValue1": 3, "transformValue2": 1, "transformValue3": 0,
                       "needsTargetTile": true}]}
    ]},
  "campaigns": [{"id": 1, "levels": [{"id": 1, "layers": [{"name": "Tiles", "rows": [
    "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
    "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"]}]}]}]})";

// Type, side (2: nobody's), column, row.
constexpr int32_t kUnits[][4] = {{0, 0, 2, 2}, {1, 0, 1, 3}, {2, 0, 0, 2}, {3, 0, 2, 4}, {0, 1, 3, 2},
                                 {1, 1, 5, 3}, {2, 1, 6, 2}, {3, 1, 3, 4}, {3, 2, 4, 0}, {4, 0, 1, 1},
                                 {5, 0, 2, 1}, {5, 1, 5, 1}, {6, 1, 6, 4}};
// Positions in the "types" list of kLevel, counted from 0, which also serve as template ids. A
// type inserted before these shifts them, as well as the first column of the unit tables and the
// ids written inside kLevel itself.
constexpr int32_t kTruck = 4;
constexpr int32_t kLorry = 5;
constexpr int32_t kCarrier = 6;
// Picked apart from the units above, so that the older inputs still pick the units they did.
constexpr int32_t kMineUnits[][4] = {{7, 1, 4, 3}, {7, 0, 4, 4}, {8, 0, 0, 0}, {9, 1, 7, 5}};
// The fourth row of the table above, type 9, has no constant because the constructor takes it in
// its final else branch.
constexpr int32_t kMine = 7;
constexpr int32_t kSearcher = 8;
// The transforming units; a first byte from here on picks the transformation kinds, so that the older
// inputs still mean what they did.
constexpr int32_t kConverterUnits[][4] = {{10, 1, 1, 5}, {10, 0, 6, 0}};
// Leaves 16 first bytes, 240 to 255, which are four values for each of the four transformation
// kinds.
constexpr uint8_t kTransformKindsFrom = 240;

// The view the director needs before a scene can run, sized 480 by 320 and backed by a headless GL
// context instead of a window.
class Stage : public gannet::GNEGLView {
public:
    // Members are built before this body runs, so the GL context in mGL already exists when the
    // director is given the view.
    Stage() {
        setFrameSize(480.0f, 320.0f);
        gannet::GNDirector::sharedDirector()->setOpenGLView(this);
    }
    // Ending the view does nothing, because the one stage made is kept for all inputs of the
    // process.
    void end() override {}

private:
    kmfuzz::HeadlessGL mGL;
};

// For components that come from a create call, which may give null. Null passes straight through,
// so the caller can store the result in the unit's own slot and check it afterwards. Unlike
// attach, it releases nothing.
template <typename Made> Made* attachMade(Unit* unit, Made* component) {
    if (component) {
        unit->addComponent(component);
        component->enable();
    }
    return component;
}

// For components made with new: it takes over the caller's reference and gives it up at the end
// whether or not init succeeds. After success the unit's own hold keeps the component, so the
// release has to come after addComponent. After a failed init the unit goes without the component.
template <typename Made> void attach(Unit* unit, Made* component, int32_t priority, int32_t id, const char* name) {
    if (component->init(unit, priority, name, id)) {
        unit->addComponent(component);
        component->enable();
    }
    component->release();
}

// The battle of one input: its map in a running scene, two sides (the first one's turn), the units armed as
// the factory arms them, and the recorder replaying the second side's turn.
struct Battle {
    gannet::GNRetained<HexMap> map;
    gannet::GNRetained<gannet::GNScene> scene;
    // Filled in the order of kUnits and left unchanged until the destructor, so a byte means the
    // same unit throughout an input, even after that unit has died or been loaded.
    std::vector<gannet::GNRetained<Unit>> units;
    std::vector<gannet::GNRetained<Unit>> mineUnits;
    // By id: a replaced converter leaves its id to the unit it became, as the recorder finds it.
    std::vector<int32_t> converterIds;
    // Keeps the original converter objects alive after they are replaced. Steps do not pick from
    // this list; they go through converterIds to whoever holds the id now.
    std::vector<gannet::GNRetained<Unit>> converters;

    // Builds the battle in a fixed order: map and scene, units with their components, then the
    // recorder, whose snapshot has to find the units already standing.
    Battle() {
        const std::array<kmtest::TestPlayer*, 2> sides = kmfuzz::startMapBattle(kLevel, &map, &scene);
        for (const auto& made : kUnits) {
            // Side 2 has no player, so its unit gets a null owner. Types below 3 (tank, gun and
            // mortar) are armed. The row {3, 2, 4, 0} is thus an unarmed, ownerless depot at
            // column 4, row 0.
            Unit* unit = place(made, made[1] < 2 ? sides[made[1]] : nullptr, made[0] < 3, 100);
            attach(unit, new UnitSupplyable(), 0, 0, "supplyable");
            if (made[0] == kTruck) {
                auto* supply = new SupplyComponent();
                attach(unit, supply, 0, 0, "supply");
                // attach has already given up the reference behind the local pointer, so the
                // component is reached through the unit here.
                unit->getSupplyComponent()->fillSupplyLoad();
                attach(unit, new UnitSupplier(), 0, 0, "supplier");
            } else if (made[0] == kLorry || made[0] == kCarrier) {
                // The hold is built from the first transport entry of the type's template, which
                // is where capacity and the accepted types are stated: one unit for the lorry, two
                // for the carrier.
                const UnitTemplate* madeTemplate = UnitTemplate::getById(made[0]);
                unit->setTransportComponent(
                    TransportComponent::create(unit, madeTemplate->transports.front()));
                unit->addComponent(unit->getTransportComponent());
                if (made[0] == kCarrier) {
                    CarrierComponent* carrier = CarrierComponent::create(unit);
                    unit->addComponent(carrier);
                    carrier->enable();
                    unit->setCarrierComponent(carrier);
                } else {
                    attach(unit, new UnitTransporter(), 0, 0, "transporter");
                }
            } else {
                // Written out instead of using attach, because the unit's transportable slot may
                // be set only when init succeeded. Trucks, lorries and carriers do not come this
                // way, so they get no such component.
                auto* cargo = new UnitTransportable();
                if (cargo->init(unit, 0, "transportable", 0)) {
                    unit->addComponent(cargo);
                    cargo->enable();
                    unit->setTransportableComponent(cargo);
                }
                cargo->release();
            }
            // The list index equals the row in kUnits, which unit() relies on: with 13 rows, byte
            // 17 picks row 4, the second side's tank at column 3, row 2.
            units.emplace_back(unit);
        }
        for (const auto& made : kMineUnits) {
            // Mines are armed and have 10 health, so that they can deal a hit; the searcher and
            // the sonar ship are unarmed and have 100.
            Unit* unit = place(made, sides[made[1]], made[0] == kMine, made[0] == kMine ? 10 : 100);
            unit->getContext()->setParent(getGameContext());
            if (made[0] == kMine) {
                unit->setMineComponent(attachMade(unit, UnitMine::create(unit)));
            } else if (made[0] == kSearcher) {
                unit->setDetectMineComponent(attachMade(unit, DetectMineComponent::create(unit, 0, "detectMine")));
            } else {
                unit->setSonarComponent(attachMade(unit, SonarComponent::create(unit, 0, "sonar")));
            }
            // A create call that gave null ends the run here, since steps would otherwise go to a
            // unit with nothing to answer them and the input would test nothing.
            kmfuzz::require(unit->getMineComponent() || unit->getDetectMineComponent() || unit->getSonarComponent());
            // Task 1 is sent after the component is attached and enabled, so that the component is
            // there when the unit gets it.
            TaskData created(1, 0, 0);
            unit->sendTask(&created);
            mineUnits.emplace_back(unit);
        }
        for (const auto& made : kConverterUnits) {
            Unit* unit = place(made, sides[made[1]], false, 100);
            unit->getContext()->setParent(getGameContext());
            // Each entry of the template's transforms becomes a component of its own, created by
            // index; the converter in kLevel has three, so the indexes are 0 to 2.
            const int32_t count = static_cast<int32_t>(UnitTemplate::getById(made[0])->transforms.size());
            for (int32_t index = 0; index < count; ++index) {
                if (TransformComponent* transform = attachMade(unit, TransformComponent::create(unit, 0, "transform", index))) {
                    unit->addTransformComponent(transform);
                }
            }
            // A component that could not be created was skipped in the loop, so the count shows
            // whether the set is complete.
            kmfuzz::require(unit->getTransformCount() == count);
            converterIds.push_back(unit->getId());
            converters.emplace_back(unit);
        }
        // Replay is entered as in a game: the recorder joins the scene, receives a turn holding a
        // single action, takes its snapshot and then gets message 2. Each step needs the one
        // before it.
        ActionRecorder* recorder = ActionRecorder::sharedInstance();
        scene->addChild(recorder);
        RecorderSaveRecord turn;
        RecordedAction ping;
        ping.type = 23;
        turn.actions = {ping};
        recorder->applySaveData(turn);
        recorder->takeTurnSnapshot();
        TwoPlayerMessage replay(2, 0, 0, sides[0], sides[1]);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
        // Checked straight after the dispatch, so message 2 has to be handled within that call.
        // The steps that ask isReplaying would not exercise replay if this mode were not reached.
        kmfuzz::require(recorder->isReplayMode());
    }

    // The order matters: the recorder goes first, then the scene and map are cleaned up while the
    // lists still hold the units, and then the lists, map and scene let go. The pool is drained
    // before the game layer is reset, so that objects waiting in it are gone by then and the next
    // input starts afresh.
    ~Battle() {
        ActionRecorder::purgeSharedInstance();
        kmfuzz::HeadlessGL::drainPool();
        // The map's clean-up reaches the units aboard through their holds while they are still held here.
        scene->onExit();
        scene->removeAllChildrenWithCleanup(true);
        map->cleanup();
        units.clear();
        mineUnits.clear();
        converters.clear();
        map.reset();
        scene.reset();
        kmfuzz::HeadlessGL::drainPool();
        resetGameLayer();
    }

    // A unit of the type on its tile, with an attack when armed, attackable and able to die.
    Unit* place(const int32_t (&made)[4], Player* owner, bool armed, int32_t health) {
        kmtest::TestUnit* unit = kmtest::TestUnit::create(made[0], owner, 8);
        // The position is recorded in three places that have to agree: in the unit, among the
        // map's children and in the tile's list. requireClosed later reads the tile's list.
        unit->setMapPosition(made[2], made[3]);
        map->addChildAtMapPosition(made[2], made[3], unit, 8);
        map->getTileAt(made[2], made[3])->addUnit(unit);
        unit->setHealth(health);
        // The four parts of an attack are attached together; an unarmed unit has none of them but
        // can still be hit and die through the two components below.
        if (armed) {
            attach(unit, new AttackHandlerComponent(), 0, 0, nullptr);
            attach(unit, new InteractionRange(), 1, 0, nullptr);
            attach(unit, new UnitAttack(), 0, 0, nullptr);
            attach(unit, new CalculateFireRange(), 0, 0, nullptr);
        }
        attach(unit, new UnitAttackable(), 0, 0, nullptr);
        attach(unit, new UnitDeath(), 0, 0, "UnitDeath");
        return unit;
    }

    // The modulo accepts any byte, and the list is never empty while steps run, so there is no
    // division by zero. Different bytes may name the same unit.
    Unit* unit(uint8_t byte) const { return units[byte % units.size()]; }
    Unit* mineUnit(uint8_t byte) const { return mineUnits[byte % mineUnits.size()]; }

    // A transformation asked of a converter, a transformation's, a build's or a purchase's message.
    void replayTransformKind(const uint8_t* step) {
        // For example, 240 gives kind 0, 245 gives kind 1 and 255 gives kind 3.
        switch ((step[0] - kTransformKindsFrom) % 4) {
        case 0: {
            // Byte 1 carries three choices: bit 0 picks the converter, bits 1 and 2 the
            // transformation, and bit 7 whether it is cut short. So 0x87 means the second
            // converter, index 3, cut short. The lookup gives null when no unit holds the id any
            // more, and the step then does nothing.
            Unit* converter = Unit::getUnitById(converterIds[step[1] % converterIds.size()]);
            if (!converter) {
                return;
            }
            // Odd: the id of a unit in play; even: any id from -8 on.
            const int32_t requested = (step[3] & 1) ? unit(step[3] >> 1)->getId() : (step[3] >> 1) - 8;
            // The index runs from 0 to 3 although a converter has only 0 to 2, so a request for a
            // transformation that does not exist is covered too.
            TaskData4 transform(kTransformTask, step[2] % kColumns, (step[2] / kColumns) % kRows, (step[1] >> 1) % 4,
                                requested);
            converter->sendTask(&transform);
            if (step[1] & 0x80) {
                // One frame passes first, so the finish request comes after the transformation has
                // had a chance to start.
                frames(1);
                TaskData finish(90, 0, 0);
                converter->sendTask(&finish);
            }
            return;
        }
        case 1: {
            // The fields come straight from the bytes and need not fit the unit named or any
            // transformation under way. Byte 2 is used twice: 20 gives 8 as the second value and 4
            // as the column.
            TransformMessage transformed(kTransformStartsEvent, step[1] % 12, step[2] % 12, step[3] % 4,
                                         step[2] % kColumns, step[3] % kRows, step[3], unit(step[1]));
            GameEventDispatcher::sharedInstance()->dispatchEvent(&transformed);
            return;
        }
        case 2: {
            // The two low bits of byte 3 act separately: bit 0 leaves out the second unit and bit
            // 1 sets the flag. A value of 3 does both.
            BuildMessage built(kUnitBuiltEvent, unit(step[1]), (step[3] & 1) ? nullptr : unit(step[2]), step[3] & 2,
                               step[3]);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&built);
            return;
        }
        default: {
            // The amount runs from 0 to 2550 in steps of 10.
            UnitMessage dealt(kUnitDealtEvent, step[2] * 10, 0, unit(step[1]));
            GameEventDispatcher::sharedInstance()->dispatchEvent(&dealt);
            return;
        }
        }
    }

    // Advances the scheduler and then the dispatcher by the same fixed thirtieth of a second. No
    // clock is read, so frame timing is the same whenever an input is repeated. A count of 0 does
    // nothing.
    static void frames(int32_t count) {
        gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
        for (int32_t i = 0; i < count; ++i) {
            scheduler->update(1.0f / 30.0f);
            GameEventDispatcher::sharedInstance()->update(1.0f / 30.0f);
        }
    }

    // Attacks and attackables are separate component types, so both are looked for. Either end of
    // a combat still being set, attacker or target, counts as holding it.
    static bool holdsCombat(const Unit* unit) {
        for (Component* component : unit->getComponents()) {
            if (auto* attack = dynamic_cast<AbstractAttack*>(component);
                attack && (attack->getAttacker() || attack->getTarget())) {
                return true;
            }
            if (auto* attackable = dynamic_cast<AbstractAttackable*>(component);
                attackable && (attackable->getAttacker() || attackable->getTarget())) {
                return true;
            }
        }
        return false;
    }

    // Holds only once the battle has come to rest; called while a combat or transformation is
    // still running, it could fail for no fault of the code under test.
    void requireClosed() const {
        for (int32_t column = 0; column < kColumns; ++column) {
            for (int32_t row = 0; row < kRows; ++row) {
                // Goes through the tiles and not the harness's own lists, so units that came into
                // play during the input, such as what a converter became, are checked as well.
                for (const Unit* unit : map->getTileAt(column, row)->getUnits()) {
                    kmfuzz::require(!unit->isDead());
                }
            }
        }
        Context* game = getGameContext();
        // An area attack keeps its state in the game context under these keys. A unit left there
        // would mean that the attack never finished.
        kmfuzz::require(!game->getObject("aoe.initial.attacker") && !game->getObject("aoe.counter.unit"));
        kmfuzz::require(game->getInt("aoe.combat") != 1);
        for (const auto* list : {&units, &mineUnits}) {
            for (const auto& unit : *list) {
                kmfuzz::require(!holdsCombat(unit));
            }
        }
        // Whatever blocks input during the replay has to lift the block again, or the player could
        // no longer act after it.
        kmfuzz::require(!isInputBlocked());
        // Tiles know their units by id: a unit another one took the id of is lost to the map. A unit out of play
        // leaves its id empty; a converter that was replaced leaves it to what it became.
        for (const auto* list : {&units, &mineUnits}) {
            for (const auto& unit : *list) {
                // Null is accepted for a unit out of play; any other answer has to be this very
                // object.
                const Unit* registered = Unit::getUnitById(unit->getId());
                kmfuzz::require(!registered || registered == unit.get());
            }
        }
        // Counts how many times each unit is listed in a hold. All holds are counted before any
        // unit is judged, because a unit may come earlier in the list than its carrier.
        std::map<const Unit*, int32_t> holds;
        for (const auto& unit : units) {
            if (const TransportComponent* hold = unit->getTransportComponent()) {
                kmfuzz::require(static_cast<int32_t>(hold->getLoadedUnits().size()) <= hold->getCapacity());
                for (const Unit* cargo : hold->getLoadedUnits()) {
                    ++holds[cargo];
                }
            }
        }
        for (const auto& unit : units) {
            const bool carried = unit->getTransporter() != nullptr;
            // Catches a mismatch in either direction. A unit with a transporter but in no hold
            // gives 0 instead of 1, one listed without a transporter gives 1 instead of 0, and one
            // in two holds gives 2. Looking up a unit that was never listed yields 0.
            kmfuzz::require(holds[unit.get()] == (carried ? 1 : 0));
            if (carried) {
                // A carried unit has to be off the map on its own side too: both coordinates at -1
                // and no tile.
                kmfuzz::require(unit->getColumn() == -1 && unit->getRow() == -1 && !unit->getTile());
            }
        }
    }
};

} // namespace

// Reads the input as steps of four bytes: the first picks the action, the others its units, tiles
// and flags, and the top of the last one the frames to run afterwards. The inner block makes the
// battle's destructor run before the function returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and never deleted, before the first battle, which needs the director to have a
    // view.
    static Stage* stage = new Stage();
    (void)stage;
    {
        Battle battle;
        // At most 64 steps are read, which bounds the time one input takes. An incomplete step at
        // the end is dropped: 10 bytes make two steps.
        for (size_t at = 0; at + 4 <= size && at < 4 * 64; at += 4) {
            const uint8_t* step = data + at;
            // Has to be tested before the modulo below, which would turn 240 into kind 0, a combat
            // start.
            if (step[0] >= kTransformKindsFrom) {
                battle.replayTransformKind(step);
                Battle::frames(step[3] >> 5);
                continue;
            }
            const int32_t kind = step[0] % 10;
            switch (kind) {
            case 0: {
                // Nothing is filtered: attacker and target may be on the same side, dead, aboard a
                // transporter or the same unit.
                CombatTaskData start(51, battle.unit(step[1]), battle.unit(step[2]), step[3] & 1, false);
                // The recorder is asked anew at each step, as its state may change while frames
                // run.
                battle.unit(step[1])->sendTask(&start.setReplayed(ActionRecorder::isReplaying()));
                break;
            }
            case 1: {
                // Without a target unit the attack is aimed at a tile taken from byte 2.
                CombatTaskData start(51, battle.unit(step[1]), nullptr, step[3] & 1, false, step[2] % kColumns,
                                     (step[2] / kColumns) % kRows);
                battle.unit(step[1])->sendTask(&start.setReplayed(ActionRecorder::isReplaying()));
                break;
            }
            // The unit may have nothing under way, so a finish request without a start is covered
            // as well.
            case 2: {
                TaskData finish(90, 0, 0);
                battle.unit(step[1])->sendTask(&finish);
                break;
            }
            case 4: {
                // Any pair is tried, including units without a hold and a unit asked to load with
                // itself.
                UnitInteractionTaskData load(kLoadTask, battle.unit(step[1]), battle.unit(step[2]));
                battle.unit(step[1])->sendTask(&load.setReplayed(ActionRecorder::isReplaying()));
                break;
            }
            case 5: {
                // Byte 3 gives both the tile and the frames that follow: 45 means column 5, row 5
                // and then one frame.
                TargetedUnitInteractionTaskData unload(kUnloadTask, battle.unit(step[1]), battle.unit(step[2]),
                                                       step[3] % kColumns, (step[3] / kColumns) % kRows);
                battle.unit(step[1])->sendTask(&unload.setReplayed(ActionRecorder::isReplaying()));
                break;
            }
            case 6: {
                UnitInteractionMessage resupplied(kCarrierResupplyEvent, battle.unit(step[1]), battle.unit(step[2]),
                                                  0);
                GameEventDispatcher::sharedInstance()->dispatchEvent(&resupplied);
                break;
            }
            case 7: {
                // The sender may also be the searcher or the sonar ship, since bytes 2 and 3
                // modulo 4 land on them.
                UnitInteractionMessage mineHit(127, battle.mineUnit(step[1]), battle.unit(step[2]), 0);
                GameEventDispatcher::sharedInstance()->dispatchEvent(&mineHit);
                break;
            }
            case 8:
            case 9: {
                // The receiver is any unit of the mine list, whether or not it has the component
                // for the task.
                TaskData search(kind == 8 ? 124 : 122, 0, 0);
                battle.mineUnit(step[1])->sendTask(&search);
                // The finish request follows at once, with no frame between, unlike a
                // transformation that is cut short.
                if (step[3] & 1) {
                    TaskData finish(90, 0, 0);
                    battle.mineUnit(step[1])->sendTask(&finish);
                }
                break;
            }
            // Of the values 0 to 9 only 3 gets here; it is a triggered attack between two units of
            // the main list.
            default: {
                UnitInteractionMessage triggered(127, battle.unit(step[1]), battle.unit(step[2]), 0);
                GameEventDispatcher::sharedInstance()->dispatchEvent(&triggered);
                break;
            }
            }
            // The top three bits give 0 to 7 frames. With 0 the next step is sent before any time
            // passes, so actions can pile up on one another.
            Battle::frames(step[3] >> 5);
        }
        // 120 frames are four seconds of game time, in which whatever the steps started has to end
        // before the final checks.
        Battle::frames(120);
        battle.requireClosed();
    }
    return 0;
}
