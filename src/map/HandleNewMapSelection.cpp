#include "src/map/HandleNewMapSelection.h"

#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

namespace kestrelmoor {

HandleNewMapSelection* HandleNewMapSelection::create(GameObject* owner, int32_t priority) {
    return gannet::gnCreateAutoreleased<HandleNewMapSelection>(
        [&](HandleNewMapSelection* handler) { return handler->init(owner, priority, nullptr, 0); });
}

bool HandleNewMapSelection::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    owner->subscribeTask(kTileTappedTask, this);
    return true;
}

void HandleNewMapSelection::resetSelection() {
    mTargetColumn = -1;
    mTargetRow = -1;
}

void HandleNewMapSelection::handleTask(TaskData* task) {
    if (!task || task->getId() != kTileTappedTask) {
        Component::handleTask(task);
        return;
    }
    Context* context = mOwner->getContext();
    if (context->getInt("selection.handled") != 0) {
        return;
    }
    const int32_t column = task->getParam1();
    const int32_t row = task->getParam2();
    if (column == mTargetColumn && row == mTargetRow) {
        return;
    }
    mTargetColumn = column;
    mTargetRow = row;
    context->setInt("selection.handled", 1);
    TaskData chosen(kMoveTargetChosenTask, column, row);
    mOwner->sendTask(&chosen);
}

} // namespace kestrelmoor
