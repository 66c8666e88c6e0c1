#include "src/script/ScriptApiBattle.h"

#include "src/script/MissionManager.h"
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

int prepareMissionText(lua_State* L) {
    checkManagerCall(L, {});
    scriptManager()->prepareMissionText();
    return returnNothing(L);
}

int addMissionTextParameter(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaString});
    scriptManager()->addMissionTextParameter(readSavedText(L, 2, "addMissionTextParameter", "key"),
                                             readSavedText(L, 3, "addMissionTextParameter", "value"));
    return returnNothing(L);
}

int createMission(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaBoolean, kGNLuaString});
    scriptManager()->createMission(readInt(L, 2), readBoolean(L, 3), readSavedText(L, 4, "createMission", "text key"));
    return returnNothing(L);
}

// A getter of one int argument, or a setter of two.
template <int32_t (ScriptManager::*Get)(int32_t) const> int getByInt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    return returnNumber(L, (scriptManager()->*Get)(readInt(L, 2)));
}

template <void (ScriptManager::*Set)(int32_t, int32_t)> int setTwoInts(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    (scriptManager()->*Set)(readInt(L, 2), readInt(L, 3));
    return returnNothing(L);
}

// The same for the static operations of the computer opponent.
template <int32_t (*Get)(int32_t)> int getStaticByInt(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    return returnNumber(L, Get(readInt(L, 2)));
}

template <void (*Set)(int32_t, int32_t)> int setStaticTwoInts(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    Set(readInt(L, 2), readInt(L, 3));
    return returnNothing(L);
}

template <void (ScriptManager::*Act)()> int actWithoutArguments(lua_State* L) {
    checkManagerCall(L, {});
    (scriptManager()->*Act)();
    return returnNothing(L);
}

int removeMission(lua_State* L) {
    checkCall(L, "ScriptManager.removeMission()", {classTable("ScriptManager"), kGNLuaNumber});
    scriptManager()->removeMission(readInt(L, 2));
    return returnNothing(L);
}

int setMedalReward(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    MissionManager::sharedInstance()->setMedalReward(readInt(L, 2));
    return returnNothing(L);
}

// Battle, players and turns.

int noUnitsLeft(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    return returnBoolean(L, scriptManager()->noUnitsLeft(readInt(L, 2)));
}

int noUnitsLeftExt(lua_State* L) {
    checkManagerCall(L, {kGNLuaTable});
    return returnBoolean(L, scriptManager()->noUnitsLeftExt(readIntList(L, 2)));
}

int getCurrentRound(lua_State* L) {
    checkManagerCall(L, {});
    return returnNumber(L, scriptManager()->getCurrentRound());
}

int getCurrentTurn(lua_State* L) {
    checkManagerCall(L, {});
    return returnNumber(L, scriptManager()->getCurrentTurn());
}

int runForPlayer(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaString});
    const int32_t playerIndex = readInt(L, 2);
    const std::string functionName = readString(L, 3);
    scriptManager()->runForPlayer(playerIndex, functionName);
    return returnNothing(L);
}

// Spawning.

int spawnUnit(lua_State* L) {
    checkCall(L, "ScriptManager.spawnUnit()",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    const std::vector<Unit*> units = UnitFactory::sharedInstance()->spawnUnitsFreeTileSearch(
        1, readInt(L, 3), readInt(L, 2), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    return returnObject(L, units.empty() ? nullptr : units.front(), "Unit");
}

int spawnUnits(lua_State* L) {
    checkCall(L, "ScriptManager.spawnUnits()",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber,
               kGNLuaNumber},
              endCheckAt(9));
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
    Unit* unit = UnitFactory::sharedInstance()->spawnUnitFreeTileSearch(
        Unit::nextUnitId(), readInt(L, 3), readInt(L, 2), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    return returnObject(L, unit, "Unit");
}

// The cargo's id is taken first, so it is the lower of the two.
template <bool FreeTileSearch> int spawnWithTransporter(lua_State* L, const char* errorName) {
    checkCall(L, errorName,
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber,
               kGNLuaNumber});
    const int32_t playerId = readInt(L, 2);
    const int32_t transporterTemplate = readInt(L, 3);
    const int32_t cargoTemplate = readInt(L, 4);
    const int32_t column = readInt(L, 5);
    const int32_t row = readInt(L, 6);
    const int32_t squadId = readInt(L, 7);
    const int32_t cargoId = Unit::nextUnitId();
    const int32_t transporterId = Unit::nextUnitId();
    const std::vector<int32_t> cargo{cargoId, cargoTemplate};
    UnitFactory* factory = UnitFactory::sharedInstance();
    Unit* transporter = FreeTileSearch ? factory->spawnUnitWithCargoFreeTileSearch(cargo, transporterId,
                                                                                   transporterTemplate, playerId,
                                                                                   column, row, squadId)
                                       : factory->spawnUnitWithCargo(cargo, transporterId, transporterTemplate,
                                                                     playerId, column, row, squadId);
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
    if (Unit* base = Unit::getUnitById(readInt(L, 2))) {
        base->addExcludedReinforcement(templateId);
    }
    return returnNothing(L);
}

int addReinforcementsToBase(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t templateId = readInt(L, 3);
    if (Unit* base = Unit::getUnitById(readInt(L, 2))) {
        base->removeExcludedReinforcement(templateId);
    }
    return returnNothing(L);
}

int setReinforcementPoints(lua_State* L) {
    checkCall(L, "ScriptManager.setReinforcementPoint",
              {classTable("ScriptManager"), kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    Unit* unit = Unit::getUnitById(readInt(L, 2));
    if (DealerComponent* dealer = unit ? unit->getDealerComponent() : nullptr) {
        dealer->setReinforcementPoint(readInt(L, 3), readInt(L, 4), readInt(L, 5), readInt(L, 6));
    }
    return returnNothing(L);
}

int getUnitIdFromTransporterByIndex(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    const int32_t index = readInt(L, 3);
    Unit* unit = Unit::getUnitById(readInt(L, 2));
    const TransportComponent* hold = unit ? unit->getTransportComponent() : nullptr;
    if (!hold || index < 0 || static_cast<size_t>(index) >= hold->getLoadedUnits().size()) {
        return returnNumber(L, -1);
    }
    const Unit* loaded = hold->getLoadedUnits()[static_cast<size_t>(index)];
    return returnNumber(L, loaded ? loaded->getId() : -1);
}

template <void (*Send)(int32_t, int32_t, int32_t)> int sendComponentTask(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    Send(readInt(L, 2), readInt(L, 3), readInt(L, 4));
    return returnNothing(L);
}

// Computer opponent.

int mergeSquads(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber});
    return returnNumber(L, ScriptManager::mergeSquads(readInt(L, 2), readInt(L, 3)));
}

int addOrder(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber, kGNLuaNumber});
    return returnNumber(L, ScriptManager::addOrder(readInt(L, 2), readInt(L, 3), readInt(L, 4), readInt(L, 5),
                                                   readInt(L, 6), readInt(L, 7)));
}

int removeAllOrders(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    ScriptManager::removeAllOrders(readInt(L, 2));
    return returnNothing(L);
}

int setAiAttackPriority(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaNumber, kGNLuaBoolean});
    ScriptManager::setAiAttackPriority(readInt(L, 2), readInt(L, 3), readBoolean(L, 4));
    return returnNothing(L);
}

int clearAiAttackPriorities(lua_State* L) {
    checkManagerCall(L, {});
    ScriptManager::clearAiAttackPriorities();
    return returnNothing(L);
}

// Stored values.

int storeValue(lua_State* L) {
    checkManagerCall(L, {kGNLuaString, kGNLuaNumber});
    scriptManager()->storeValue(readSavedText(L, 2, "storeValue", "key"), readInt(L, 3));
    return returnNothing(L);
}

int getValue(lua_State* L) {
    checkManagerCall(L, {kGNLuaString});
    return returnNumber(L, scriptManager()->getValue(readString(L, 2)));
}

int deleteValue(lua_State* L) {
    checkManagerCall(L, {kGNLuaString});
    scriptManager()->deleteValue(readString(L, 2));
    return returnNothing(L);
}

const ScriptApiRows kBattleRows = {
    {"prepareMissionText", prepareMissionText},
    {"addMissionTextParameter", addMissionTextParameter},
    {"createMission", createMission},
    {"getMissionStatus", getByInt<&ScriptManager::getMissionStatus>},
    {"setMissionStatus", setTwoInts<&ScriptManager::setMissionStatus>},
    {"getMissionProgress", getByInt<&ScriptManager::getMissionProgress>},
    {"setMissionProgress", setTwoInts<&ScriptManager::setMissionProgress>},
    {"getMaxMissionProgress", getByInt<&ScriptManager::getMaxMissionProgress>},
    {"setMaxMissionProgress", setTwoInts<&ScriptManager::setMaxMissionProgress>},
    {"setMissionXp", setTwoInts<&ScriptManager::setMissionXp>},
    {"removeMission", removeMission},
    {"setMedalReward", setMedalReward},
    {"endGame", actWithoutArguments<&ScriptManager::endGame>},
    {"gainGold", setTwoInts<&ScriptManager::gainGold>},
    {"gainXP", setTwoInts<&ScriptManager::gainXP>},
    {"noUnitsLeft", noUnitsLeft},
    {"noUnitsLeftExt", noUnitsLeftExt},
    {"getCurrentRound", getCurrentRound},
    {"getCurrentTurn", getCurrentTurn},
    {"endTurn", actWithoutArguments<&ScriptManager::endTurn>},
    {"enableAICalculation", actWithoutArguments<&ScriptManager::enableAICalculation>},
    {"disableAICalculation", actWithoutArguments<&ScriptManager::disableAICalculation>},
    {"runForPlayer", runForPlayer},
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
    {"enableComponent", sendComponentTask<&ScriptManager::enableComponent>},
    {"disableComponent", sendComponentTask<&ScriptManager::disableComponent>},
    {"mergeSquads", mergeSquads},
    {"addOrder", addOrder},
    {"removeOrder", setStaticTwoInts<&ScriptManager::removeOrder>},
    {"removeAllOrders", removeAllOrders},
    {"getSquadOrderCount", getStaticByInt<&ScriptManager::getSquadOrderCount>},
    {"enableOrderFlag", setStaticTwoInts<&ScriptManager::enableOrderFlag>},
    {"disableOrderFlag", setStaticTwoInts<&ScriptManager::disableOrderFlag>},
    {"setAiAttackPriority", setAiAttackPriority},
    {"getAiAttackPriorityTemplateId", getStaticByInt<&ScriptManager::getAiAttackPriorityTemplateId>},
    {"getAiAttackPriorityUnitId", getStaticByInt<&ScriptManager::getAiAttackPriorityUnitId>},
    {"clearAiAttackPriorities", clearAiAttackPriorities},
    {"setSquadCamouCount", setStaticTwoInts<&ScriptManager::setSquadCamouCount>},
    {"setSquadFortifyCount", setStaticTwoInts<&ScriptManager::setSquadFortifyCount>},
    {"storeValue", storeValue},
    {"getValue", getValue},
    {"deleteValue", deleteValue},
};

} // namespace

void registerScriptApiBattle(lua_State* L) {
    addScriptApiFunctions(L, "ScriptManager", kBattleRows);
}

} // namespace kestrelmoor
