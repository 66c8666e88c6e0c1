/*
 * Gives mission scripts their battle functions on the ScriptManager class table: missions,
 * spawning, reinforcements, orders, stored values and more. The functions written out here check
 * the arguments, read them from the Lua stack, then act through the script manager, a singleton or
 * a unit. Position 1 holds the class table, so a script's own first value is at position 2.
 * Functions that only check, read and forward are generated by bound inside kBattleRows, which
 * registerScriptApiBattle adds to the state.
 */
#include "src/script/ScriptApiBattle.h"

#include "src/hud/MissionManager.h"
#include "src/script/ScriptApiBinder.h"
#include "src/script/ScriptApiHelpers.h"
#include "src/script/ScriptManager.h"
#include "src/units/DealerComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"

#include <vector>

namespace kestrelmoor {

namespace {

// Missions.

int addMissionTextParameter(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString});
    // bound would read these strings with readString. Going through readSavedText, which also
    // takes the function's and the argument's name, is why this function, createMission and
    // storeValue are written out.
    scriptManager()->addMissionTextParameter(readSavedText(L, 2, "addMissionTextParameter", "key"),
                                             readSavedText(L, 3, "addMissionTextParameter", "value"));
    return returnNothing(L);
}

int createMission(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaBoolean, kGNLuaString});
    scriptManager()->createMission(readInt(L, 2), readBoolean(L, 3), readSavedText(L, 4, "createMission", "text key"));
    return returnNothing(L);
}

int removeMission(lua_State* L) {
    // checkCall takes the error name and the full list from position 1, so the class table is
    // spelled out; checkManagerCall adds it by itself.
    checkCall(L, "ScriptManager.removeMission()", {classTable("ScriptManager"), kGNLuaNumber});
    scriptManager()->removeMission(readInt(L, 2));
    return returnNothing(L);
}

int setMedalReward(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    // Goes straight to the mission manager's singleton and does not involve the running script
    // manager.
    MissionManager::sharedInstance()->setMedalReward(readInt(L, 2));
    return returnNothing(L);
}

// Battle, players and turns.

// Spawning.

int spawnUnit(lua_State* L) {
    checkCall(L, "ScriptManager.spawnUnit()",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    // The values at positions 2 and 3 change places on the way to the factory. A script passing 1,
    // 7, 4, 5, 0 makes the call (1, 7, 1, 4, 5, 0), where the leading 1 is the fixed count.
    const std::vector<Unit*> units = UnitFactory::sharedInstance()->spawnUnitsFreeTileSearch(
        1, readInt(L, 3), readInt(L, 2), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    // The factory may return an empty list, and front() on that would be undefined behaviour.
    return returnObject(L, units.empty() ? nullptr : units.front(), "Unit");
}

int spawnUnits(lua_State* L) {
    checkCall(L, "ScriptManager.spawnUnits()",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber,
               kGNLuaNumber},
              endCheckAt(9));
    // The count comes last in the script's call but first in the factory's. Zero or a negative
    // count spawns nothing, and the script gets no result either way.
    const int32_t count = readInt(L, 7);
    if (count > 0) {
        UnitFactory::sharedInstance()->spawnUnitsFreeTileSearch(count, readInt(L, 3), readInt(L, 2), readInt(L, 4),
                                                                readInt(L, 5), readInt(L, 6));
    }
    return returnNothing(L);
}

int spawnUnitFreeTileSearch(lua_State* L) {
    checkCall(L, "ScriptManager.spawnUnitFreeTileSearch()",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber},
              endCheckAt(8));
    // Unlike in spawnUnit, the caller supplies the unit's id, which is taken before the factory
    // runs and whether or not a unit comes of it. Positions 2 and 3 change places here too.
    Unit* unit = UnitFactory::sharedInstance()->spawnUnitFreeTileSearch(
        Unit::nextUnitId(), readInt(L, 3), readInt(L, 2), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    return returnObject(L, unit, "Unit");
}

// The cargo's id is taken first, so it is the lower of the two.
template <bool FreeTileSearch> int spawnWithTransporter(lua_State* L, const char* errorName) {
    checkCall(L, errorName,
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber,
               kGNLuaNumber});
    // Scripts give the player first and the transporter's template before the cargo's; the factory
    // wants the cargo first and the player after the transporter's template. Named locals keep
    // these six plain numbers from being mixed up.
    const int32_t playerId = readInt(L, 2);
    const int32_t transporterTemplate = readInt(L, 3);
    const int32_t cargoTemplate = readInt(L, 4);
    const int32_t column = readInt(L, 5);
    const int32_t row = readInt(L, 6);
    const int32_t squadId = readInt(L, 7);
    // Two separate statements fix the order of the ids. Written as arguments of one call, they
    // could be evaluated in either order.
    const int32_t cargoId = Unit::nextUnitId();
    const int32_t transporterId = Unit::nextUnitId();
    // A flat list of id, then template: cargo with id 41 and template 7 is passed as {41, 7}.
    const std::vector<int32_t> cargo{cargoId, cargoTemplate};
    UnitFactory* factory = UnitFactory::sharedInstance();
    // The flag is a template constant, so each of the two script functions below always takes the
    // same branch; the arguments are the same in both.
    Unit* transporter = FreeTileSearch ? factory->spawnUnitWithCargoFreeTileSearch(cargo, transporterId,
                                                                                   transporterTemplate, playerId,
                                                                                   column, row, squadId)
                                       : factory->spawnUnitWithCargo(cargo, transporterId, transporterTemplate,
                                                                     playerId, column, row, squadId);
    // The script receives the transporter, not the cargo; getUnitIdFromTransporterByIndex looks up
    // the ids of loaded units.
    return returnObject(L, transporter, "Unit");
}

int spawnUnitWithTransporter(lua_State* L) {
    return spawnWithTransporter<false>(L, "ScriptManager.spawnUnitWithTransporter()");
}

int spawnUnitWithTransporterFreeTileSearch(lua_State* L) {
    return spawnWithTransporter<true>(L, "ScriptManager.spawnUnitWithTransporterFreeTileSearch()");
}

int spawnUnitOnAC(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    return returnNothing(L);
}

// Bases, transporters and components.

int removeReinforcementsFromBase(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t templateId = readInt(L, 3);
    // A base id that matches no unit is ignored, and the script is not told.
    if (Unit* base = Unit::getUnitById(readInt(L, 2))) {
        // Removal works by exclusion: the template is put on the base's excluded list.
        base->addExcludedReinforcement(templateId);
    }
    return returnNothing(L);
}

int addReinforcementsToBase(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t templateId = readInt(L, 3);
    if (Unit* base = Unit::getUnitById(readInt(L, 2))) {
        // Only takes the template off the excluded list, so this undoes
        // removeReinforcementsFromBase and does not offer a base anything new.
        base->removeExcludedReinforcement(templateId);
    }
    return returnNothing(L);
}

int setReinforcementPoints(lua_State* L) {
    checkCall(L, "ScriptManager.setReinforcementPoint",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    Unit* unit = Unit::getUnitById(readInt(L, 2));
    // An unknown unit and a unit without a dealer component are both passed over without an error.
    if (DealerComponent* dealer = unit ? unit->getDealerComponent() : nullptr) {
        dealer->setReinforcementPoint(readInt(L, 3), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    }
    return returnNothing(L);
}

// Answers the id of the unit loaded at the given index, or -1 when the transporter is unknown, has
// no hold or has no unit there.
int getUnitIdFromTransporterByIndex(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t index = readInt(L, 3);
    Unit* unit = Unit::getUnitById(readInt(L, 2));
    const TransportComponent* hold = unit ? unit->getTransportComponent() : nullptr;
    // The sign is tested before the cast, because -1 as a size_t would become a huge index.
    const Unit* loaded = hold && index >= 0 ? hold->getLoadedUnit(static_cast<size_t>(index)) : nullptr;
    return returnNumber(L, loaded ? loaded->getId() : -1);
}

// Stored values.

int storeValue(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaNumber});
    scriptManager()->storeValue(readSavedText(L, 2, "storeValue", "key"), readInt(L, 3));
    return returnNothing(L);
}

// Pairs the name a script calls with the function that serves it; a function above is out of a
// script's reach without its row. For a bound row the method's signature sets the contract: a
// method taking an int and a string expects a number at position 2 and a string at position 3.
// Changing a parameter type in ScriptManager therefore changes what existing scripts must pass.
// Without a running manager, a bound manager method is skipped and the script gets nothing back.
const ScriptApiRows kBattleRows = {
    {"prepareMissionText", bound<&ScriptManager::prepareMissionText>},
    {"addMissionTextParameter", addMissionTextParameter},
    {"createMission", createMission},
    {"getMissionStatus", bound<&ScriptManager::getMissionStatus>},
    {"setMissionStatus", bound<&ScriptManager::setMissionStatus>},
    {"getMissionProgress", bound<&ScriptManager::getMissionProgress>},
    {"setMissionProgress", bound<&ScriptManager::setMissionProgress>},
    {"getMaxMissionProgress", bound<&ScriptManager::getMaxMissionProgress>},
    {"setMaxMissionProgress", bound<&ScriptManager::setMaxMissionProgress>},
    {"setMissionXp", bound<&ScriptManager::setMissionXp>},
    {"removeMission", removeMission},
    {"setMedalReward", setMedalReward},
    {"endGame", bound<&ScriptManager::endGame>},
    {"gainGold", bound<&ScriptManager::gainGold>},
    {"gainXP", bound<&ScriptManager::gainXP>},
    {"noUnitsLeft", bound<&ScriptManager::noUnitsLeft>},
    {"noUnitsLeftExt", bound<&ScriptManager::noUnitsLeftExt>},
    {"getCurrentRound", bound<&ScriptManager::getCurrentRound>},
    {"getCurrentTurn", bound<&ScriptManager::getCurrentTurn>},
    {"endTurn", bound<&ScriptManager::endTurn>},
    {"enableAICalculation", bound<&ScriptManager::enableAICalculation>},
    {"disableAICalculation", bound<&ScriptManager::disableAICalculation>},
    {"runForPlayer", bound<&ScriptManager::runForPlayer>},
    {"spawnUnit", spawnUnit},
    {"spawnUnits", spawnUnits},
    {"spawnUnitFreeTileSearch", spawnUnitFreeTileSearch},
    {"spawnUnitWithTransporter", spawnUnitWithTransporter},
    {"spawnUnitWithTransporterFreeTileSearch", spawnUnitWithTransporterFreeTileSearch},
    {"spawnUnitOnAC", spawnUnitOnAC},
    {"removeReinforcementsFromBase", removeReinforcementsFromBase},
    {"addReinforcementsToBase", addReinforcementsToBase},
    {"setReinforcementPoints", setReinforcementPoints},
    {"getUnitIdFromTransporterByIndex", getUnitIdFromTransporterByIndex},
    {"enableComponent", bound<&ScriptManager::enableComponent>},
    {"disableComponent", bound<&ScriptManager::disableComponent>},
    {"mergeSquads", bound<&ScriptManager::mergeSquads>},
    {"addOrder", bound<&ScriptManager::addOrder>},
    {"removeOrder", bound<&ScriptManager::removeOrder>},
    {"removeAllOrders", bound<&ScriptManager::removeAllOrders>},
    {"getSquadOrderCount", bound<&ScriptManager::getSquadOrderCount>},
    {"enableOrderFlag", bound<&ScriptManager::enableOrderFlag>},
    {"disableOrderFlag", bound<&ScriptManager::disableOrderFlag>},
    {"setAiAttackPriority", bound<&ScriptManager::setAiAttackPriority>},
    {"getAiAttackPriorityTemplateId", bound<&ScriptManager::getAiAttackPriorityTemplateId>},
    {"getAiAttackPriorityUnitId", bound<&ScriptManager::getAiAttackPriorityUnitId>},
    {"clearAiAttackPriorities", bound<&ScriptManager::clearAiAttackPriorities>},
    {"setSquadCamouCount", bound<&ScriptManager::setSquadCamouCount>},
    {"setSquadFortifyCount", bound<&ScriptManager::setSquadFortifyCount>},
    {"storeValue", storeValue},
    {"getValue", bound<&ScriptManager::getValue>},
    {"deleteValue", bound<&ScriptManager::deleteValue>},
};

} // namespace

void registerScriptApiBattle(lua_State* L) {
    // The ScriptManager class must already be declared in this state, which registerScriptApi does
    // before it calls the groups.
    addScriptApiFunctions(L, "ScriptManager", kBattleRows);
}

} // namespace kestrelmoor
