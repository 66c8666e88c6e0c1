#include "src/script/QuestHandler.h"

#include "src/players/ActionRecorder.h"

namespace kestrelmoor {

namespace {

bool replaying() {
    ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
    return recorder && recorder->isReplayMode();
}

} // namespace

void QuestHandler::reportCombatQuestEvents(const Unit* attacker, const Unit* target, bool counterAttack,
                                           bool counterPending, bool cargoDestroyed) {
    (void)counterAttack;
    (void)counterPending;
    (void)cargoDestroyed;
    if (attacker && target && !replaying()) {
        ++mReportedCombats;
    }
}

void QuestHandler::reportAreaAttackQuestEvent(const Unit* attacker) {
    if (attacker && !replaying()) {
        ++mReportedAreaAttacks;
    }
}

} // namespace kestrelmoor
