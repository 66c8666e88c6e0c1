/*
 * Turns things that happen in play into quest events for the social gaming service. A report
 * method checks through canReportFor or canReport whether this side may report, picks event names
 * from the units' categories and components, and hands them to sendQuestEvent. That method swaps
 * the name for the account's identifier and drops the event when there is none. The identifiers
 * sit in one shared table, filled from the account settings by loadIdentifiers or by the first
 * lookup. Event names are plain strings matched exactly, so a name used in a report must also
 * stand in kEventNames.
 */
#include "src/units/QuestEvents.h"

#include "gannet/base/GNAssert.h"
#include "service/framework/ServiceAccountSettings.h"
#include "service/social/SocialGamingManager.h"
#include "src/object/Context.h"
#include "src/players/ActionRecorder.h"
#include "src/units/GameQueries.h"
#include "src/level/UnitTemplate.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"

#include <array>
#include <cctype>
#include <map>

namespace kestrelmoor {

// Each name is both the key of the identifier table and the source of its setting name. An event
// sent under a name that is not listed here finds no identifier and is dropped without a message.
// Keep kEventCount equal to the number of names: a larger count would leave null entries, and
// loadIdentifiers builds a string from each one.
const char* const QuestEvents::kEventNames[kEventCount] = {
    "QUEST_EVENT_DESTROY_UNIT",
    "QUEST_EVENT_DESTROY_UNITS_WITH_INFANTRY",
    "QUEST_EVENT_DESTROY_UNITS_WITH_SNIPER",
    "QUEST_EVENT_DESTROY_UNITS_WITH_TANKS",
    "QUEST_EVENT_DESTROY_UNITS_WITH_AA",
    "QUEST_EVENT_DESTROY_UNITS_WITH_PLANES",
    "QUEST_EVENT_DESTROY_UNITS_WITH_SHIPS",
    "QUEST_EVENT_DESTROY_UNITS_WITH_SUBMARINES",
    "QUEST_EVENT_DESTROY_UNITS_WITH_EMPLACEMENT",
    "QUEST_EVENT_DESTROY_UNIT_INFANTRY",
    "QUEST_EVENT_DESTROY_UNIT_TANK",
    "QUEST_EVENT_DESTROY_UNIT_TRUCK",
    "QUEST_EVENT_DESTROY_UNIT_AA",
    "QUEST_EVENT_DESTROY_UNIT_AIRPLANE",
    "QUEST_EVENT_DESTROY_UNIT_SHIP",
    "QUEST_EVENT_DESTROY_UNIT_SUBMARINE",
    "QUEST_EVENT_DESTROY_UNIT_EMPLACEMENT",
    "QUEST_EVENT_ATTACK_MULTIPLE_UNITS_AOE",
    "QUEST_EVENT_ATTACK_CLEAR_EMPLACEMENT",
    "QUEST_EVENT_ABILITIES_DISARM_MINE",
    "QUEST_EVENT_ABILITIES_LAY_MINES",
    "QUEST_EVENT_ABILITIES_FIND_SHIP_SONAR",
    "QUEST_EVENT_ABILITIES_USE_FORTIFY",
    "QUEST_EVENT_ABILITIES_USE_CAMOUFLAGE",
    "QUEST_EVENT_ABILITIES_BUILD_MG_NEST",
    "QUEST_EVENT_MOVE_UNITS",
    "QUEST_EVENT_MOVE_UNITS_WITH_TRANSPORTER",
    "QUEST_EVENT_MOVE_INFANTRY_WHILE_CAMOUFLAGED",
    "QUEST_EVENT_OCCUPY_EMPLACEMENTS",
    "QUEST_EVENT_BUY_INFANTRY",
    "QUEST_EVENT_BUY_TANKS",
    "QUEST_EVENT_BUY_AIRPLANES",
    "QUEST_EVENT_BUY_SHIPS",
    "QUEST_EVENT_BUY_UNITS_IN_LCT",
    "QUEST_EVENT_SUPPLY_UNITS",
    "QUEST_EVENT_REPAIR_WITH_ENGINEER",
    "QUEST_EVENT_CAPTURE_BUILDING",
    "QUEST_EVENT_WIN_MISSION",
    "QUEST_EVENT_WIN_MISSION_WITH_OBJECTIVES",
    "QUEST_EVENT_MISSIONS_START_MP_MATCH",
};

namespace {

// The camouflage type that isSniper looks for; the unit category alone does not tell a sniper from
// other infantry.
constexpr int32_t kSniperCamouflage = 2;
// The engineers' templates.
constexpr int32_t kEngineerTemplates[] = {7, 31};

// The loaded flag is kept apart from the map because an empty map is a valid result: with no
// identifiers set, testing for emptiness would read all the settings again on each lookup.
struct IdentifierTable {
    bool loaded = false;
    std::map<std::string, std::string> identifiers;
};

// The table is built on the first call, so it exists whenever it is asked for, whatever order
// other static objects are set up in.
IdentifierTable& identifierTable() {
    static IdentifierTable table;
    return table;
}

// A unit without a player is never local. Testing the player first also keeps an ownerless unit
// from matching when there is no local player.
bool isLocal(const Unit* unit) {
    return unit && unit->getPlayer() && unit->getPlayer() == getLocalPlayer();
}

// A null unit has no category, so callers can pass the second unit of a report without checking it
// first.
bool hasCategory(const Unit* unit, const char* category) {
    return unit && unit->getUnitCategoryName() == category;
}

// The unit category and the event of a kill by it and of its own death.
struct CategoryEvents {
    const char* category;
    // Null where kills by this category have no event of their own; reportAttack tests for that
    // before sending.
    const char* killedBy;
    // Must be set in each row, since reportAttack sends it without a test.
    const char* killed;
};

constexpr CategoryEvents kCategoryEvents[] = {
    {"UNIT_CAT_INFANTRY", "QUEST_EVENT_DESTROY_UNITS_WITH_INFANTRY", "QUEST_EVENT_DESTROY_UNIT_INFANTRY"},
    {"UNIT_CAT_TANK", "QUEST_EVENT_DESTROY_UNITS_WITH_TANKS", "QUEST_EVENT_DESTROY_UNIT_TANK"},
    {"UNIT_CAT_TRUCK", nullptr, "QUEST_EVENT_DESTROY_UNIT_TRUCK"},
    {"UNIT_CAT_ANTIAIR", "QUEST_EVENT_DESTROY_UNITS_WITH_AA", "QUEST_EVENT_DESTROY_UNIT_AA"},
    {"UNIT_CAT_AIR", "QUEST_EVENT_DESTROY_UNITS_WITH_PLANES", "QUEST_EVENT_DESTROY_UNIT_AIRPLANE"},
    {"UNIT_CAT_SHIP", "QUEST_EVENT_DESTROY_UNITS_WITH_SHIPS", "QUEST_EVENT_DESTROY_UNIT_SHIP"},
    {"UNIT_CAT_SUBMARINE", "QUEST_EVENT_DESTROY_UNITS_WITH_SUBMARINES", "QUEST_EVENT_DESTROY_UNIT_SUBMARINE"},
    {"UNIT_CAT_BUNKER", "QUEST_EVENT_DESTROY_UNITS_WITH_EMPLACEMENT", "QUEST_EVENT_DESTROY_UNIT_EMPLACEMENT"},
};

// Needs a unit. Gives null for a category outside the table, and reportAttack then leaves out the
// category's event but still sends the general one. The result points into the constant table, so
// it stays valid.
const CategoryEvents* categoryEvents(const Unit* unit) {
    const std::string category = unit->getUnitCategoryName();
    for (const CategoryEvents& events : kCategoryEvents) {
        if (category == events.category) {
            return &events;
        }
    }
    return nullptr;
}

// Needs a unit. One without a camouflage component is no sniper. The caller pairs this with the
// infantry category, as the type alone says nothing about the category.
bool isSniper(const Unit* unit) {
    const UnitCamouflage* camouflage = unit->getCamouflageComponent();
    return camouflage && camouflage->getCamouflageType() == kSniperCamouflage;
}

// The common gate and the unit's side in one.
bool canReportFor(const Unit* unit) {
    // The gate comes first, so during a replay neither the unit nor its player is looked at.
    return QuestEvents::canReport() && isLocal(unit);
}

} // namespace

// For example "QUEST_EVENT_BUY_TANKS" becomes "quest.event.buy_tanks". A name without the prefix
// is kept whole, so "Foo" becomes "quest.event.foo".
std::string QuestEvents::getSettingName(const std::string& eventName) {
    static const std::string kPrefix = "QUEST_EVENT_";
    // A name shorter than the prefix compares as different, so substr is never asked to start past
    // the end of the string.
    std::string name = eventName.compare(0, kPrefix.size(), kPrefix) == 0 ? eventName.substr(kPrefix.size())
                                                                          : eventName;
    for (char& c : name) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "quest.event." + name;
}

void QuestEvents::loadIdentifiers() {
    IdentifierTable& table = identifierTable();
    // Emptied first, so that loading again also drops identifiers whose setting is gone.
    table.identifiers.clear();
    for (const char* name : kEventNames) {
        const std::string identifier = mvinternal::ServiceAccountSettings::get(getSettingName(name));
        // Unset names get no entry, so getIdentifier answers the same for an unset event and an
        // unknown one.
        if (!identifier.empty()) {
            table.identifiers[name] = identifier;
        }
    }
    table.loaded = true;
}

std::string QuestEvents::getIdentifier(const std::string& eventName) {
    IdentifierTable& table = identifierTable();
    if (!table.loaded) {
        loadIdentifiers();
    }
    // Uses find and not the index operator, which would add an empty entry for each unknown name.
    auto found = table.identifiers.find(eventName);
    return found == table.identifiers.end() ? std::string() : found->second;
}

bool QuestEvents::canReport() {
    // Asked before the context, so a replay is turned away without reading any game values. The
    // lines below need a game context to exist.
    if (ActionRecorder::isReplaying()) {
        return false;
    }
    Context* context = getGameContext();
    return context->getInt("cutscene.mode") != 1 && context->getInt("game.tutorial") != 1 &&
           context->getInt("game.mode") != kLocalMultiplayer;
}

// Does no gating of its own: callers decide first whether this side reports. The amount is fixed
// at 1, so one call counts one occurrence.
void QuestEvents::sendQuestEvent(const std::string& eventName) {
    const std::string identifier = getIdentifier(eventName);
    if (!identifier.empty()) {
        mvutil::SocialGamingManager::sharedInstance()->sendQuestEvent(identifier, 1, "");
    }
}

void QuestEvents::reportCapture(const Unit* captor, const Unit* captured) {
    const UnitTemplate* capturedTemplate = captured ? captured->getTemplate() : nullptr;
    // The captor's side decides. A template with no movements stands for something that cannot
    // move, which is what counts as a building here; capturing a unit that can move sends nothing.
    if (canReportFor(captor) && capturedTemplate && capturedTemplate->movements.empty()) {
        sendQuestEvent("QUEST_EVENT_CAPTURE_BUILDING");
    }
}

// A local sniper that destroys a tank sends four events: destroyed with infantry, with sniper,
// destroy unit, and destroy tank. A truck that destroys infantry sends two, because trucks have no
// event for their own kills.
void QuestEvents::reportAttack(const Unit* attacker, const Unit* target, bool counterAttack, bool counterPending,
                               bool clearedOccupants) {
    (void)counterAttack;
    (void)counterPending;
    // Most hits neither destroy nor clear anything: no need to ask whether this side reports.
    if (!target || (target->getHealth() > 0 && !clearedOccupants) || !canReportFor(attacker)) {
        return;
    }
    // Tested again because a target that survived also gets here when its occupants were cleared,
    // and it must not count as destroyed.
    if (target->getHealth() <= 0) {
        if (const CategoryEvents* events = categoryEvents(attacker)) {
            if (events->killedBy) {
                sendQuestEvent(events->killedBy);
            }
            if (hasCategory(attacker, "UNIT_CAT_INFANTRY") && isSniper(attacker)) {
                sendQuestEvent("QUEST_EVENT_DESTROY_UNITS_WITH_SNIPER");
            }
        }
        // Sent for each destroyed target, even when neither unit's category is in the table.
        sendQuestEvent("QUEST_EVENT_DESTROY_UNIT");
        if (const CategoryEvents* events = categoryEvents(target)) {
            sendQuestEvent(events->killed);
        }
    }
    // Independent of the kill: a hit that both destroys the target and clears its occupants sends
    // this as well.
    if (clearedOccupants) {
        sendQuestEvent("QUEST_EVENT_ATTACK_CLEAR_EMPLACEMENT");
    }
}

// Takes the caller's word that the attack hit several units; nothing is counted here.
void QuestEvents::reportAreaAttack(const Unit* attacker) {
    if (canReportFor(attacker)) {
        sendQuestEvent("QUEST_EVENT_ATTACK_MULTIPLE_UNITS_AOE");
    }
}

void QuestEvents::reportMove(const Unit* unit) {
    if (!canReportFor(unit)) {
        return;
    }
    sendQuestEvent("QUEST_EVENT_MOVE_UNITS");
    const TransportComponent* transport = unit->getTransportComponent();
    // At most one special event follows the general one. A loaded truck sends two events in all,
    // an empty truck one.
    if (hasCategory(unit, "UNIT_CAT_TRUCK") && transport && !transport->isEmpty()) {
        sendQuestEvent("QUEST_EVENT_MOVE_UNITS_WITH_TRANSPORTER");
    } else if (hasCategory(unit, "UNIT_CAT_INFANTRY") && unit->isCamouflaged()) {
        sendQuestEvent("QUEST_EVENT_MOVE_INFANTRY_WHILE_CAMOUFLAGED");
    }
}

void QuestEvents::reportSupply(const Unit* supplier) {
    if (!canReportFor(supplier)) {
        return;
    }
    for (int32_t engineer : kEngineerTemplates) {
        if (supplier->getTemplateId() == engineer) {
            sendQuestEvent("QUEST_EVENT_REPAIR_WITH_ENGINEER");
            // Leaving here keeps an engineer's work from counting as supply too: a call sends one
            // of the two events, not both.
            return;
        }
    }
    sendQuestEvent("QUEST_EVENT_SUPPLY_UNITS");
}

void QuestEvents::reportBuild(const Unit* builder, const Unit* built) {
    // The builder decides the side. Anything built outside the bunker category, or a null unit,
    // sends nothing.
    if (canReportFor(builder) && hasCategory(built, "UNIT_CAT_BUNKER")) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_BUILD_MG_NEST");
    }
}

void QuestEvents::reportMinesLaid(const Unit* unit) {
    if (canReportFor(unit)) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_LAY_MINES");
    }
}

void QuestEvents::reportMineDisarmed(const Unit* mine) {
    // The disarming unit is not passed in, so the side is inferred from the mine's owner.
    // canReportFor would demand the opposite, a local mine. A mine without a player counts as
    // well, as isLocal is false for it.
    if (mine && canReport() && !isLocal(mine)) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_DISARM_MINE");
    }
}

// Called by SonarComponent::scan for each finding with an unseen report, so one ping can send
// several. A contact in the submarine category does not count, because just the ship category is
// tested.
void QuestEvents::reportSonarContact(const Unit* sonar, const Unit* revealed) {
    if (canReportFor(sonar) && hasCategory(revealed, "UNIT_CAT_SHIP")) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_FIND_SHIP_SONAR");
    }
}

void QuestEvents::reportFortify(const Unit* unit) {
    if (canReportFor(unit)) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_USE_FORTIFY");
    }
}

void QuestEvents::reportCamouflage(const Unit* unit) {
    if (canReportFor(unit)) {
        sendQuestEvent("QUEST_EVENT_ABILITIES_USE_CAMOUFLAGE");
    }
}

void QuestEvents::reportOccupy(const Unit* emplacement, const Unit* entering) {
    // The unit going in decides the side, not the emplacement, whose own player is not looked at.
    if (canReportFor(entering) && hasCategory(emplacement, "UNIT_CAT_BUNKER")) {
        sendQuestEvent("QUEST_EVENT_OCCUPY_EMPLACEMENTS");
    }
}

void QuestEvents::reportPurchase(const Unit* bought) {
    if (!canReportFor(bought)) {
        return;
    }
    // Tested before the categories, so anything with an airplane component counts as an airplane
    // whatever its category is.
    if (bought->getAirplaneComponent()) {
        sendQuestEvent("QUEST_EVENT_BUY_AIRPLANES");
    } else if (hasCategory(bought, "UNIT_CAT_TANK")) {
        sendQuestEvent("QUEST_EVENT_BUY_TANKS");
    } else if (hasCategory(bought, "UNIT_CAT_INFANTRY")) {
        sendQuestEvent("QUEST_EVENT_BUY_INFANTRY");
    } else if (hasCategory(bought, "UNIT_CAT_SHIP")) {
        const TransportComponent* transport = bought->getTransportComponent();
        // A ship bought with units aboard counts as units in a landing craft and not as a ship.
        // Carriers are left out of this and count as ships even when loaded.
        const bool carriesUnits = !bought->isCarrier() && transport && !transport->isEmpty();
        sendQuestEvent(carriesUnits ? "QUEST_EVENT_BUY_UNITS_IN_LCT" : "QUEST_EVENT_BUY_SHIPS");
    }
}

void QuestEvents::reportMissionWon(bool won, bool allObjectives, bool tutorial) {
    // Checked before the early return, so a lost mission or a tutorial in the wrong mode is
    // noticed too.
    GNAssert(getGameContext()->getInt("game.mode") == 0, "Invalid State!!!");
    if (!won || tutorial) {
        return;
    }
    // A win with all objectives sends both events, so it counts for quests of either kind.
    sendQuestEvent("QUEST_EVENT_WIN_MISSION");
    if (allObjectives) {
        sendQuestEvent("QUEST_EVENT_WIN_MISSION_WITH_OBJECTIVES");
    }
}

void QuestEvents::reportMultiplayerMatchStarted() {
    // The gate turns local multiplayer away, so just matches of other modes are counted.
    if (canReport()) {
        sendQuestEvent("QUEST_EVENT_MISSIONS_START_MP_MATCH");
    }
}

void QuestEvents::reportTransform(const Unit* unit, int32_t target, bool flag) {
    (void)unit;
    (void)target;
    (void)flag;
}

} // namespace kestrelmoor
