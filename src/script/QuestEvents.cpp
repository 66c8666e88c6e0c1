/*
 * Turns the end of a battle into quest events; a lost battle or a tutorial sends none, even with
 * all objectives met.
 */
#include "src/script/QuestEvents.h"

#include "src/script/QuestHandler.h"

namespace kestrelmoor {

void QuestEvents::reportMissionWon(bool won, bool allObjectives, bool tutorial) {
    if (!won || tutorial) {
        return;
    }
    QuestHandler* quests = QuestHandler::sharedInstance();
    quests->sendQuestEvent("WIN_MISSION");
    if (allObjectives) {
        quests->sendQuestEvent("WIN_MISSION_WITH_OBJECTIVES");
    }
}

} // namespace kestrelmoor
