#pragma once

#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// A task that starts a unit's action (a walk, task 63; a sonar ping, 122; a mine search, 124), told by
// whoever orders it: the player, the computer, the script or the recorder's playback.
class ActionTaskData : public TaskData {
public:
    ActionTaskData(int32_t id, int32_t param1, int32_t param2) : TaskData(id, param1, param2) {}

    // A recorded action played again: a walk turns at once and the camera follows it, a search leaves the
    // contacts the recording has. A plain task is an action played now.
    bool isReplayed() const { return mReplayed; }
    ActionTaskData& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }
    // Whether the task says it is played again.
    static bool isReplayed(const TaskData* task);

    // Nothing without an object.
    static void send(GameObject* to, int32_t id, int32_t param1, int32_t param2, bool replayed);

private:
    bool mReplayed = false;
};

} // namespace kestrelmoor
