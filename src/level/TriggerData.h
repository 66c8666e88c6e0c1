#pragma once

// One mission trigger: from a level file, or made by a mission script with an id of its own. Main thread
// only.

#include <array>
#include <string>

namespace kestrelmoor {

class TriggerData {
public:
    TriggerData(int type, int param1, int param2, int param3, int param4, int param5, int param6,
                std::string callbackName, std::string triggerId, bool triggerFlag);

    // A trigger type code of the mission scripts.
    int type;
    // -1 means any value.
    std::array<int, 6> params;
    // The Lua function called when the trigger fires.
    std::string callbackName;
    // Triggers can be removed by this id; "" for the triggers of a level file.
    std::string triggerId;
    bool triggerFlag;
    bool isRemoved = false;
};

} // namespace kestrelmoor
