#pragma once

#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

class ScriptMission;

// The mission is not retained; param1 and param2 are 0.
class MissionMessage : public Message {
public:
    MissionMessage(int32_t id, ScriptMission* mission) : Message(id, 0, 0), mMission(mission) {}

    ScriptMission* getMission() const { return mMission; }

private:
    ScriptMission* mMission;
};

} // namespace kestrelmoor
