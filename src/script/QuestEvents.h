#pragma once

#include <string>

namespace kestrelmoor {

// Quest events of gameplay for the social gaming service; holds only what its callers need so far: the
// single-player battle's end. Main thread only.
class QuestEvents {
public:
    // "WIN_MISSION" for a won battle that is not a tutorial, then "WIN_MISSION_WITH_OBJECTIVES" when every
    // mission was completed too.
    static void reportMissionWon(bool won, bool allObjectives, bool tutorial);
};

} // namespace kestrelmoor
