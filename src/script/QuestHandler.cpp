/*
 * Counts gameplay events and collects the names of quest events in memory, where the getters read
 * them. Moves, camouflages, fortifications and events tied to a unit must pass isLocalPlayersUnit;
 * combats, area attacks and plain named events are held back by a replay but not by who owns the
 * unit. Capture and purchase reports choose a name and go through sendUnitQuestEvent, so they
 * share the stricter test.
 */
#include "src/script/QuestHandler.h"

#include "src/object/Context.h"
#include "src/players/ActionRecorder.h"
#include "src/scenes/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kLocalMultiplayer = 1;

// Local multiplayer has no local side; replayed actions were counted on the device that played them.
bool isLocalPlayersUnit(const Unit* unit) {
    // The test for an owner keeps a unit without a player from matching a null local player.
    return unit && unit->getPlayer() && getGameContext()->getInt("game.mode") != kLocalMultiplayer &&
           !ActionRecorder::isReplaying() && unit->getPlayer() == getLocalPlayer();
}

} // namespace

void QuestHandler::reportCombatQuestEvents(const Unit* attacker, const Unit* target, bool counterAttack,
                                           bool counterPending, bool cargoDestroyed) {
    (void)counterAttack;
    (void)counterPending;
    (void)cargoDestroyed;
    if (attacker && target && !ActionRecorder::isReplaying()) {
        ++mReportedCombats;
    }
}

void QuestHandler::reportAreaAttackQuestEvent(const Unit* attacker) {
    if (attacker && !ActionRecorder::isReplaying()) {
        ++mReportedAreaAttacks;
    }
}

void QuestHandler::sendMoveQuestEvents(const Unit* unit) {
    if (isLocalPlayersUnit(unit)) {
        ++mReportedMoves;
    }
}

void QuestHandler::sendCamouflageQuestEvent(const Unit* unit) {
    if (isLocalPlayersUnit(unit)) {
        ++mReportedCamouflages;
    }
}

void QuestHandler::sendFortifyQuestEvent(const Unit* unit) {
    if (isLocalPlayersUnit(unit)) {
        ++mReportedFortifications;
    }
}

void QuestHandler::sendUnitQuestEvent(const Unit* unit, const std::string& name) {
    if (isLocalPlayersUnit(unit)) {
        mSentQuestEvents.push_back(name);
    }
}

void QuestHandler::sendCaptureBuildingQuestEvent(const Unit* captor) {
    sendUnitQuestEvent(captor, "QUEST_EVENT_CAPTURE_BUILDING");
}

// The first match wins, so a unit with an airplane component is never tested as a ship. A unit
// that fits no branch sends nothing.
void QuestHandler::reportPurchaseQuest(const Unit* unit) {
    if (!unit) {
        return;
    }
    const std::string category = unit->getUnitCategoryName();
    const TransportComponent* transport = unit->getTransportComponent();
    if (category == "UNIT_CAT_INFANTRY") {
        sendUnitQuestEvent(unit, "QUEST_EVENT_BUY_INFANTRY");
    } else if (category == "UNIT_CAT_TANK") {
        sendUnitQuestEvent(unit, "QUEST_EVENT_BUY_TANKS");
    } else if (unit->getAirplaneComponent()) {
        sendUnitQuestEvent(unit, "QUEST_EVENT_BUY_AIRPLANES");
    } else if (category == "UNIT_CAT_SHIP") {
        // A ship bought with units aboard sends the LCT event, an empty one the ship event; a
        // carrier sends the ship event even when loaded. The cargo must therefore be aboard before
        // the purchase is reported.
        const bool carriesUnits = !unit->isCarrier() && transport && !transport->getLoadedUnits().empty();
        sendUnitQuestEvent(unit, carriesUnits ? "QUEST_EVENT_BUY_UNITS_IN_LCT" : "QUEST_EVENT_BUY_SHIPS");
    }
}

void QuestHandler::sendQuestEvent(const std::string& name) {
    if (!ActionRecorder::isReplaying()) {
        mSentQuestEvents.push_back(name);
    }
}

} // namespace kestrelmoor
