#pragma once

#include "src/object/IGameEventReceiver.h"

namespace kestrelmoor {

class Message;
struct AttackOutcome;
class Unit;

// Tells the quests, the achievements and the profile's gold what the battle's actions came to, from their
// outcome messages, so that the rules and their components need not know who reports. Every battle makes
// one and keeps it to the end; it listens from its making to its end. Main thread only.
class BattleReports : public IGameEventReceiver {
public:
    BattleReports();
    ~BattleReports() override;
    BattleReports(const BattleReports&) = delete;
    BattleReports& operator=(const BattleReports&) = delete;

    void onGameEvent(Message* message) override;

private:
    static void reportAttack(Unit* attacker, Unit* target, const AttackOutcome& outcome);
};

} // namespace kestrelmoor
