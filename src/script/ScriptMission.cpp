/*
 * Builds autoreleased mission records and announces status changes to the game's event listeners;
 * creation itself dispatches nothing.
 */
#include "src/script/ScriptMission.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/MissionMessage.h"

namespace kestrelmoor {

ScriptMission* ScriptMission::create(int32_t id, bool primary, const std::string& text, int32_t status) {
    return gannet::gnCreateAutoreleased<ScriptMission>([&](ScriptMission* mission) {
        mission->mId = id;
        mission->mPrimary = primary;
        mission->mText = text;
        mission->mStatus = status;
        return true;
    });
}

void ScriptMission::setStatus(int32_t status) {
    // The status is stored before the dispatch, so a listener reading the mission sees the new
    // value. Setting an unchanged status dispatches too.
    mStatus = status;
    MissionMessage message(kMissionChangedEvent, this);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace kestrelmoor
