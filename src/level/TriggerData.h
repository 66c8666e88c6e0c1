#pragma once

// One mission trigger: from a level file, or added by a mission script. Main thread only.

#include <array>
#include <string>

namespace kestrelmoor {

class TriggerData {
public:
    TriggerData(int type, int param1, int param2, int param3, int param4, int param5, int param6,
                std::string callbackName, std::string triggerName, bool stopsUnit);

    // A trigger type code of the mission scripts, 0 to 40.
    int type;
    // -1 means any value.
    std::array<int, 6> params;
    // The Lua function called when the trigger fires.
    std::string callbackName;
    // The script removes triggers by this name; "" when none was given.
    std::string triggerName;
    // The unit that sets the trigger off is stopped first.
    bool stopsUnit;
    // Removal was asked for while triggers were being matched: it never matches again.
    bool removed = false;
};

} // namespace kestrelmoor
