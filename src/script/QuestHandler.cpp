#include "src/script/QuestHandler.h"

#include "src/players/ActionRecorder.h"

namespace kestrelmoor {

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

void QuestHandler::sendQuestEvent(const std::string& name) {
    if (!ActionRecorder::isReplaying()) {
        mSentQuestEvents.push_back(name);
    }
}

} // namespace kestrelmoor
