/*
 * The task lives on the stack for the sendTask call alone, so a handler's kept pointer would
 * dangle.
 */
#include "src/object/TaskData.h"

#include "src/object/GameObject.h"

namespace kestrelmoor {

void TaskData::send(GameObject* to, int32_t id, int32_t param1, int32_t param2) {
    if (to) {
        TaskData task(id, param1, param2);
        to->sendTask(&task);
    }
}

} // namespace kestrelmoor
