#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class Unit;

// The quests of the social gaming service; holds only what its callers need so far: the singleton the
// application's teardown lets go of, the combat, move, camouflage and fortify events it counts toward
// quests and the named events it was sent. Main thread only.
class QuestHandler : public gannet::GNObject, public GameSingleton<QuestHandler> {
public:
    // A received combat; nothing is counted while another player's actions are replayed.
    void reportCombatQuestEvents(const Unit* attacker, const Unit* target, bool counterAttack, bool counterPending,
                                 bool cargoDestroyed);
    // An area attack hit more than one unit.
    void reportAreaAttackQuestEvent(const Unit* attacker);
    // One tile moved, a camouflage completed, a fortification done: counted for units of the local player.
    void sendMoveQuestEvents(const Unit* unit);
    void sendCamouflageQuestEvent(const Unit* unit);
    void sendFortifyQuestEvent(const Unit* unit);
    // A unit built by a builder of the local player.
    void reportBuildQuest(const Unit* builder, const Unit* built);
    // A named quest event for a unit of the local player.
    void sendUnitQuestEvent(const Unit* unit, const std::string& name);
    // A building (a template without movement record) captured by a unit of the local player.
    void sendCaptureBuildingQuestEvent(const Unit* captor);
    // A unit of the local player bought: the event of its kind, when it has one.
    void reportPurchaseQuest(const Unit* unit);
    // A quest reload of the social gaming service's default module; counted until the service answers.
    void requestQuests() { ++mQuestRequests; }
    int32_t getQuestRequestCount() const { return mQuestRequests; }
    // A named quest event; nothing is counted while another player's actions are replayed.
    void sendQuestEvent(const std::string& name);
    const std::vector<std::string>& getSentQuestEvents() const { return mSentQuestEvents; }
    int32_t getReportedCombats() const { return mReportedCombats; }
    int32_t getReportedAreaAttacks() const { return mReportedAreaAttacks; }
    int32_t getReportedMoves() const { return mReportedMoves; }
    int32_t getReportedCamouflages() const { return mReportedCamouflages; }
    int32_t getReportedFortifications() const { return mReportedFortifications; }
    int32_t getReportedBuilds() const { return mReportedBuilds; }

private:
    friend class GameSingleton<QuestHandler>;
    QuestHandler() = default;

    int32_t mReportedCombats = 0;
    int32_t mReportedAreaAttacks = 0;
    int32_t mReportedMoves = 0;
    int32_t mReportedCamouflages = 0;
    int32_t mReportedFortifications = 0;
    int32_t mReportedBuilds = 0;
    int32_t mQuestRequests = 0;
    std::vector<std::string> mSentQuestEvents;
};

} // namespace kestrelmoor
