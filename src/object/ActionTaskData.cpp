/*
 * Reads the replay mark from a task of any class and sends action tasks.
 */
#include "src/object/ActionTaskData.h"

#include "src/object/GameObject.h"

namespace kestrelmoor {

bool ActionTaskData::isReplayed(const TaskData* task) {
    // Null or another task class gives false.
    const auto* action = dynamic_cast<const ActionTaskData*>(task);
    return action && action->isReplayed();
}

void ActionTaskData::send(GameObject* to, int32_t id, int32_t param1, int32_t param2, bool replayed) {
    if (to) {
        // Lives on the stack, gone once send returns.
        ActionTaskData task(id, param1, param2);
        to->sendTask(&task.setReplayed(replayed));
    }
}

} // namespace kestrelmoor
