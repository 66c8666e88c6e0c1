/*
 * Builds the walk order on the stack, so it exists only until sendTask returns and its flag must
 * be set before.
 */
#include "src/object/MoveTaskData.h"

#include "src/object/GameObject.h"

namespace kestrelmoor {

void MoveTaskData::send(GameObject* to, int32_t param1, int32_t param2, bool replayed) {
    if (to) {
        MoveTaskData task(param1, param2);
        to->sendTask(&task.setReplayed(replayed));
    }
}

} // namespace kestrelmoor
