#pragma once

// The plates the single-player end screen shows, as a stack whose back is shown first: the all-missions
// plate, the primary and the secondary missions and the kills, each with its experience. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/hud/MissionLog.h"
#include "src/menus/EndResult.h"
#include "src/hud/ScriptMission.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

struct ResultPlates {
    std::vector<gannet::GNRetained<MissionLog>> plates;
    // The all-missions plate is among them: every mission completed, and one of them has a text.
    bool allMissionsCompletedShown = false;
};

// Plates hang by their top centre one layout unit below their parent's origin.
ResultPlates makeResultPlates(const std::map<int32_t, gannet::GNRetained<ScriptMission>>& scriptMissions,
                              const EndResult& result, int32_t kills, int32_t battleXp, float layoutUnit);

} // namespace kestrelmoor
