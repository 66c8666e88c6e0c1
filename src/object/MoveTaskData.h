#pragma once

#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

#include <cstdint>

namespace kestrelmoor {

// A walk of the unit along the path stored under "unit.path" (task 63), told by whoever orders it: the
// player, the computer, the script or the recorder's playback.
class MoveTaskData : public TaskData {
public:
    // param1 -1: the walk ends in an interaction; param2 0: the stop rules apply.
    MoveTaskData(int32_t param1, int32_t param2) : TaskData(kMoveTask, param1, param2) {}

    // A recorded walk played again: it turns at once and the camera follows it. A plain task 63 is a walk
    // played now.
    bool isReplayed() const { return mReplayed; }
    MoveTaskData& setReplayed(bool replayed) {
        mReplayed = replayed;
        return *this;
    }

    // Nothing without an object.
    static void send(GameObject* to, int32_t param1, int32_t param2, bool replayed);

private:
    bool mReplayed = false;
};

} // namespace kestrelmoor
