#pragma once

#include <cstdint>
#include <string>

namespace kestrelmoor {

class Unit;

// What gameplay tells the social gaming service's quests: each operation sends its events, with the
// amount 1, for the local player's side only, and none from local multiplayer, tutorials, cutscenes or
// another player's replayed actions. The service knows each event by an identifier of the game's account,
// read from the account settings (see loadIdentifiers); an event without one is dropped. Main thread only.
class QuestEvents {
public:
    static constexpr int32_t kEventCount = 40;
    // The events' names, in the table's order.
    static const char* const kEventNames[kEventCount];

    // Fills the identifier table from the account settings "quest.event." and the event name without
    // "QUEST_EVENT_", in lower case ("quest.event.destroy_unit"); unset names stay without identifier.
    // Start-up calls it once; the first report does when nothing has.
    static void loadIdentifiers();
    // Empty while the event has none, or for a name outside the table.
    static std::string getIdentifier(const std::string& eventName);
    static std::string getSettingName(const std::string& eventName);

    // Not while another player's actions are replayed, in a cutscene, a tutorial or local multiplayer.
    static bool canReport();

    static void reportCapture(const Unit* captor, const Unit* captured);
    // The target's category and the attacker's when the target died, then the cleared emplacement.
    static void reportAttack(const Unit* attacker, const Unit* target, bool counterAttack, bool counterPending,
                             bool clearedOccupants);
    static void reportAreaAttack(const Unit* attacker);
    static void reportMove(const Unit* unit);
    static void reportSupply(const Unit* supplier);
    static void reportBuild(const Unit* builder, const Unit* built);
    static void reportMinesLaid(const Unit* unit);
    // Counted when the mine is not the local player's: the local side cleared an enemy's mine.
    static void reportMineDisarmed(const Unit* mine);
    static void reportSonarContact(const Unit* sonar, const Unit* revealed);
    static void reportFortify(const Unit* unit);
    static void reportCamouflage(const Unit* unit);
    static void reportOccupy(const Unit* emplacement, const Unit* entering);
    static void reportPurchase(const Unit* bought);
    // Not gated: the single-player end scene calls it; another mode is logged as a broken state.
    static void reportMissionWon(bool won, bool allObjectives, bool tutorial);
    static void reportMultiplayerMatchStarted();
    // Sends nothing; the transformation reports through it all the same.
    static void reportTransform(const Unit* unit, int32_t target, bool flag);

    // Looks the event's identifier up and sends it; nothing without one.
    static void sendQuestEvent(const std::string& eventName);
};

} // namespace kestrelmoor
