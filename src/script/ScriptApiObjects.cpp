/*
 * Lets mission scripts read and change units, tiles and order data through Lua methods. A call
 * passes an argument check, then a check of the object it was made on, and only then reaches the
 * C++ object; a failure in either raises a Lua error under the method's name. Many unit setters
 * follow the change with a placed task so that the unit's components catch up. Class functions
 * such as the lookups take the class table at position 1 instead of an object and give nil when
 * nothing is found. The row tables at the end tie Lua names to the bodies, and registration adds
 * them to their class tables.
 */
#include "src/script/ScriptApiObjects.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/OrderMessageData.h"
#include "src/players/Player.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <string>
#include <vector>

namespace kestrelmoor {

namespace {

// The name a method's errors give: the class's prefix, the Lua name and "()".
std::string methodName(lua_State* L, const char* prefix) {
    // For a method called as getAmmo the unit prefix gives "Unit.getAmmo()".
    return std::string(prefix) + gannet::gnLuaFunctionName(L) + "()";
}

std::string unitMethodName(lua_State* L) {
    return methodName(L, "Unit.");
}

// The unit a method was called on. A unit the battle has let go (its components released) is refused like
// nil, so that a script that kept it in a variable never reaches what is gone.
Unit* selfUnit(lua_State* L, const std::string& name) {
    // This runs after the argument check, which has already settled the type at position 1. What
    // is left to refuse here is a null object and a unit without a context.
    Unit* unit = gannet::gnLuaToObject<Unit>(L, 1);
    if (!unit || !unit->getContext()) {
        gannet::gnLuaInvalidSelf(L, name.c_str());
    }
    return unit;
}

// Checks a method without further arguments and gives its unit.
Unit* unitOfPlainCall(lua_State* L) {
    const std::string name = unitMethodName(L);
    // The check has to come before selfUnit, which takes position 1 as a Unit without looking at
    // its type.
    checkCall(L, name.c_str(), {objectOf("Unit")});
    return selfUnit(L, name);
}

// Checks a method of one number and gives its unit.
Unit* unitOfNumberCall(lua_State* L, const std::string& name) {
    // The name comes from the caller because several callers need it again for requireComponent.
    // The number stays at position 2 for them to read.
    checkCall(L, name.c_str(), {objectOf("Unit"), kGNLuaNumber});
    return selfUnit(L, name);
}

// Its components bring their state and display up to date.
void sendPlacedTask(Unit* unit) {
    // The task lives on this stack frame, so it is gone once the call returns and a receiver must
    // not keep the pointer. Setters send it after writing the value, as components would otherwise
    // refresh from the old one.
    TaskData placed(kUnitPlacedTask, 0, 0);
    unit->sendTask(&placed);
}

// The component's error names the unit kind it is missing.
template <typename Component> Component* requireComponent(lua_State* L, Component* component, const std::string& name,
                                                          const char* kind) {
    // luaL_error does not return, so callers may use the result without a null test. For getAmmo
    // on a unit without an attack handler the text is "invalid call 'Unit.getAmmo() on non-combat
    // unit!'".
    if (!component) {
        luaL_error(L, "invalid call '%s on non-%s unit!'", name.c_str(), kind);
    }
    return component;
}

// Class functions.

int getUnitById(lua_State* L) {
    checkCall(L, "Unit.getUnitById()", {classTable("Unit"), kGNLuaOptionalNumber});
    // Without an argument the id looked up is -1.
    return returnObject(L, Unit::getUnitById(readOptionalInt(L, 2)), "Unit");
}

// Shared by the two lookups by position. The arguments are checked even when there is no current
// map; after that a missing map gives null, and a missing coordinate is looked up as -1.
HexTile* tileOfOptionalArguments(lua_State* L, const char* name, const char* className) {
    checkCall(L, name, {classTable(className), kGNLuaOptionalNumber, kGNLuaOptionalNumber});
    HexMap* map = HexMap::currentMap;
    return map ? map->getTileAt(readOptionalInt(L, 2), readOptionalInt(L, 3)) : nullptr;
}

int getUnitAt(lua_State* L) {
    HexTile* tile = tileOfOptionalArguments(L, "Unit.getUnitAt()", "Unit");
    Unit* found = nullptr;
    // A missing tile becomes an empty list, so the loop needs no separate test. The first unit
    // with health above 0 wins; dead units still listed on the tile are passed over.
    for (Unit* unit : tile ? tile->getUnits() : std::vector<Unit*>()) {
        if (unit && unit->getHealth() > 0) {
            found = unit;
            break;
        }
    }
    return returnObject(L, found, "Unit");
}

int getTileAt(lua_State* L) {
    // Both names are fixed: the first goes into the error text, the second is the class table
    // expected at position 1.
    return returnObject(L, tileOfOptionalArguments(L, "HexTile.getTileAt()", "HexTile"), "HexTile");
}

// Unit values.

template <typename Owner, int32_t (Owner::*Get)() const> int unitNumber(lua_State* L) {
    // The getter is a template argument, so each row gets a plain function that Lua can call.
    // Owner is separate because getColumn and getRow belong to GameObject, and a pointer to a base
    // class member is not converted to a Unit one in a template argument.
    return returnNumber(L, (unitOfPlainCall(L)->*Get)());
}

template <void (Unit::*Set)(int32_t)> int setUnitNumber(lua_State* L) {
    // For setters that every unit has, so no component is asked for. The value is written first
    // and the placed task follows.
    Unit* unit = unitOfNumberCall(L, unitMethodName(L));
    (unit->*Set)(readInt(L, 2));
    sendPlacedTask(unit);
    return returnNothing(L);
}

int getPlayerId(lua_State* L) {
    const Player* owner = unitOfPlainCall(L)->getPlayer();
    // A unit without an owner gives -1 rather than an error.
    return returnNumber(L, owner ? owner->getPlayerId() : -1);
}

int getAmmo(lua_State* L) {
    // The name is built here as well as inside unitOfPlainCall because requireComponent needs it
    // for its own message.
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfPlainCall(L);
    return returnNumber(L, requireComponent(L, unit->getAttackHandler(), name, "combat")->getAmmo());
}

int setAmmo(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfNumberCall(L, name);
    // The component is required before the number is read or anything written, so a unit without
    // an attack handler is left unchanged by the failed call.
    requireComponent(L, unit->getAttackHandler(), name, "combat")->setAmmo(readInt(L, 2));
    sendPlacedTask(unit);
    return returnNothing(L);
}

int getSupplyLoad(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfPlainCall(L);
    // Raises an error on a unit without a supply component; it does not fall back to 0.
    return returnNumber(L, requireComponent(L, unit->getSupplyComponent(), name, "supply")->getSupplyLoad());
}

int setSupplyLoad(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfNumberCall(L, name);
    requireComponent(L, unit->getSupplyComponent(), name, "supply")->setSupplyLoad(readInt(L, 2));
    sendPlacedTask(unit);
    return returnNothing(L);
}

int getPlaneTurns(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfPlainCall(L);
    return returnNumber(L, requireComponent(L, unit->getAirplaneComponent(), name, "airplane")->getPlaneTurns());
}

int setPlaneTurns(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfNumberCall(L, name);
    requireComponent(L, unit->getAirplaneComponent(), name, "airplane")->setPlaneTurns(readInt(L, 2));
    sendPlacedTask(unit);
    return returnNothing(L);
}

int setMaxPlaneTurns(lua_State* L) {
    const std::string name = unitMethodName(L);
    Unit* unit = unitOfNumberCall(L, name);
    // Unlike setPlaneTurns, this changes the limit without sending the placed task.
    requireComponent(L, unit->getAirplaneComponent(), name, "airplane")->setMaxPlaneTurns(readInt(L, 2));
    return returnNothing(L);
}

// The range belongs to the template's attack, so every unit of the template gets it until the battle ends.
int setFiringRange(lua_State* L) {
    const std::string name = unitMethodName(L);
    // The optional attack index at position 3 is not part of the check, and with no end check
    // whatever stands there or later is accepted.
    checkCall(L, name.c_str(), {objectOf("Unit"), kGNLuaNumber}, kNoEndCheck);
    Unit* unit = selfUnit(L, name);
    const int32_t range = readInt(L, 2);
    // Anything at position 3 that is not a number, or nothing at all, picks the first attack.
    const int32_t index = lua_isnumber(L, 3) ? readInt(L, 3) : 0;
    const AttackHandlerComponent* handler = unit->getAttackHandler();
    const std::vector<AbstractAttack*> attacks = handler ? handler->getAttacks() : std::vector<AbstractAttack*>();
    // The index counts from 0: with two attacks 0 and 1 are valid, and 2 leaves everything as it
    // was without an error. A unit without an attack handler has an empty list and so ends here
    // too. The sign is tested first because the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= attacks.size()) {
        return returnNothing(L);
    }
    // The list is a local copy, but it holds pointers, so the change reaches the attack itself.
    attacks[static_cast<size_t>(index)]->setMaxRange(range);
    sendPlacedTask(unit);
    return returnNothing(L);
}

int hasAttacksLeft(lua_State* L) {
    const AttackHandlerComponent* handler = unitOfPlainCall(L)->getAttackHandler();
    // A unit without an attack handler answers false, where getAmmo would raise an error.
    return returnBoolean(L, handler && handler->getAttacksLeft() > 0);
}

int setAttacksPerTurn(lua_State* L) {
    Unit* unit = unitOfNumberCall(L, unitMethodName(L));
    if (AttackHandlerComponent* handler = unit->getAttackHandler()) {
        // The number written is the attacks left now. A unit without an attack handler is skipped
        // quietly, and no task is sent.
        handler->setAttacksLeft(readInt(L, 2));
        sendPlacedTask(unit);
    }
    return returnNothing(L);
}

int setIsAttackable(lua_State* L) {
    const std::string name = unitMethodName(L);
    checkCall(L, name.c_str(), {objectOf("Unit"), kGNLuaBoolean});
    Unit* unit = selfUnit(L, name);
    unit->setIsAttackable(readBoolean(L, 2));
    // The selected unit, whichever it is, redoes its selection display.
    if (auto* selected = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"))) {
        TaskData reselect(kSelectedTask, 0, 0);
        selected->sendTask(&reselect);
    }
    return returnNothing(L);
}

int setCanBeCaptured(lua_State* L) {
    const std::string name = unitMethodName(L);
    checkCall(L, name.c_str(), {objectOf("Unit"), kGNLuaBoolean});
    selfUnit(L, name)->setCanBeCaptured(readBoolean(L, 2));
    return returnNothing(L);
}

int needSupplys(lua_State* L) {
    return returnBoolean(L, unitOfPlainCall(L)->needSupplys(true));
}

int getLoadedUnitAt(lua_State* L) {
    Unit* unit = unitOfNumberCall(L, unitMethodName(L));
    const int32_t index = readInt(L, 2);
    const TransportComponent* transport = unit->getTransportComponent();
    // The index goes on as the script gave it, without a shift from Lua's counting from 1. A
    // negative one is stopped before the cast to an unsigned type. A unit that is no transport
    // gives nil.
    Unit* loaded = transport && index >= 0 ? transport->getLoadedUnit(static_cast<size_t>(index)) : nullptr;
    return returnObject(L, loaded, "Unit");
}

// Tile methods. A nil tile is refused as a nil unit is.

HexTile* selfTile(lua_State* L, const char* name) {
    checkCall(L, name, {objectOf("HexTile")});
    // The argument check accepts the type; this second step refuses the null object before a
    // getter is called on it.
    return gannet::gnLuaCheckSelf<HexTile>(L, name);
}

int getMapPositionX(lua_State* L) {
    return returnNumber(L, selfTile(L, "HexTile.getMapPositionX")->getMapPositionX());
}

int getMapPositionY(lua_State* L) {
    return returnNumber(L, selfTile(L, "HexTile.getMapPositonY()")->getMapPositionY());
}

// Order methods; likewise.

const OrderMessageData* selfOrder(lua_State* L, const std::string& name,
                                  std::initializer_list<GNLuaArgument> arguments) {
    // The arguments must start with the object check for position 1, since the self check relies
    // on it. The order comes back const, as these methods only read it.
    checkCall(L, name.c_str(), arguments);
    return gannet::gnLuaCheckSelf<OrderMessageData>(L, name.c_str());
}

const OrderMessageData* orderOfPlainCall(lua_State* L) {
    // Errors say "Order." while the type checked, and the table the rows go into, is
    // OrderMessageData.
    return selfOrder(L, methodName(L, "Order."), {objectOf("OrderMessageData")});
}

int getOrderType(lua_State* L) {
    return returnNumber(L, orderOfPlainCall(L)->getOrderType());
}

int getOrderId(lua_State* L) {
    return returnNumber(L, orderOfPlainCall(L)->getOrderId());
}

int getIsCompleted(lua_State* L) {
    return returnBoolean(L, orderOfPlainCall(L)->getIsCompleted());
}

int getErrorCount(lua_State* L) {
    return returnBoolean(L, orderOfPlainCall(L)->getErrorCount() > 0);
}

// An index outside the error codes (the default -1 too) reads as no error.
int getError(lua_State* L) {
    const OrderMessageData* order =
        selfOrder(L, methodName(L, "Order."), {objectOf("OrderMessageData"), kGNLuaOptionalNumber});
    const int32_t index = readOptionalInt(L, 2);
    // The range tests come first so that getError is asked only for an index that exists: with two
    // errors, 0 and 1 are looked up and 2 is false at once.
    return returnBoolean(L, index >= 0 && index < order->getErrorCount() && order->getError(index) != 0);
}

// The Lua names differ from the getters in places: getX is the column, getY the row and
// getRotation the facing.
const ScriptApiRows kUnitRows = {
    {"getUnitById", getUnitById},
    {"getUnitAt", getUnitAt},
    {"getId", unitNumber<Unit, &Unit::getId>},
    {"getTemplateId", unitNumber<Unit, &Unit::getTemplateId>},
    {"getPlayerId", getPlayerId},
    {"getActionPoints", unitNumber<Unit, &Unit::getActionPoints>},
    {"setActionPoints", setUnitNumber<&Unit::setActionPoints>},
    {"getAmmo", getAmmo},
    {"setAmmo", setAmmo},
    {"getFuel", unitNumber<Unit, &Unit::getFuel>},
    {"setFuel", setUnitNumber<&Unit::setFuel>},
    {"getHealth", unitNumber<Unit, &Unit::getHealth>},
    {"setHealth", setUnitNumber<&Unit::setHealth>},
    {"setFiringRange", setFiringRange},
    {"getSquadId", unitNumber<Unit, &Unit::getSquadId>},
    {"getSupplyLoad", getSupplyLoad},
    {"setSupplyLoad", setSupplyLoad},
    {"getPlaneTurns", getPlaneTurns},
    {"setPlaneTurns", setPlaneTurns},
    {"setMaxPlaneTurns", setMaxPlaneTurns},
    {"getX", unitNumber<GameObject, &GameObject::getColumn>},
    {"getY", unitNumber<GameObject, &GameObject::getRow>},
    {"hasAttacksLeft", hasAttacksLeft},
    {"setAttacksPerTurn", setAttacksPerTurn},
    {"setIsAttackable", setIsAttackable},
    {"setCanBeCaptured", setCanBeCaptured},
    {"needSupplys", needSupplys},
    {"getLoadedUnitAt", getLoadedUnitAt},
    {"getRotation", unitNumber<Unit, &Unit::getFacing>},
};

const ScriptApiRows kHexTileRows = {
    {"getMapPositionX", getMapPositionX},
    {"getMapPositionY", getMapPositionY},
    {"getTileAt", getTileAt},
};

const ScriptApiRows kOrderRows = {
    {"getOrderType", getOrderType}, {"getOrderId", getOrderId},   {"getIsCompleted", getIsCompleted},
    {"getErrorCount", getErrorCount}, {"getError", getError},
};

} // namespace

// The class names must match those used in the checks above, since scripts reach the functions
// through these tables.
void registerScriptApiObjects(lua_State* L) {
    addScriptApiFunctions(L, "Unit", kUnitRows);
    addScriptApiFunctions(L, "HexTile", kHexTileRows);
    addScriptApiFunctions(L, "OrderMessageData", kOrderRows);
}

} // namespace kestrelmoor
