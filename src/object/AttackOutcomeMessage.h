#pragma once

#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"

#include <cstdint>

namespace kestrelmoor {

// What an attack came to, for those who only report it (quests, achievements, the profile's gold). Sent
// at once at the moment each part is settled, so that the reports keep their place among the combat's
// other messages and tasks.
struct AttackOutcome {
    enum class Stage {
        // The attacker's side earned gold for a destroyed unit (the target or its cargo).
        kGoldPaid,
        // A hit's damage, cargo and gold are settled.
        kHit,
        // An exchange is over; the unit is the one who started it.
        kExchangeOver,
    };

    Stage stage = Stage::kHit;
    int32_t gold = 0;
    bool counterAttack = false;
    bool counterPending = false;
    bool cargoDestroyed = false;
    bool area = false;
    int32_t areaTargets = 0;
    // More than one unit of one side's area targets died.
    bool multiKill = false;
};

// Message 140; retains both units (the target may be null).
class AttackOutcomeMessage : public Message, public InteractingUnits {
public:
    AttackOutcomeMessage(Unit* attacker, Unit* target, const AttackOutcome& outcome)
        : Message(kAttackOutcomeEvent, 0, 0), InteractingUnits(attacker, target), mOutcome(outcome) {}

    const AttackOutcome& getOutcome() const { return mOutcome; }

private:
    AttackOutcome mOutcome;
};

} // namespace kestrelmoor
