#include "src/map/ReorderComponent.h"

#include "src/map/HexMap.h"
#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

namespace kestrelmoor {

ReorderComponent* ReorderComponent::create(GameObject* owner) {
    return gannet::gnCreateAutoreleased<ReorderComponent>(
        [owner](ReorderComponent* reorder) { return reorder->init(owner, 0, nullptr, 0); });
}

bool ReorderComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    owner->subscribeTask(kReorderTask, this);
    return true;
}

void ReorderComponent::handleTask(TaskData* task) {
    if (!task || task->getId() != kReorderTask) {
        Component::handleTask(task);
        return;
    }
    // Only a unit standing on the map has a draw order there.
    auto* map = dynamic_cast<HexMap*>(mOwner ? mOwner->getParent() : nullptr);
    if (!map) {
        return;
    }
    const int32_t zOrder = task->getParam1() == 1
                               ? task->getParam2()
                               : map->getZOrderAtMapPosition(mOwner->getColumn(), mOwner->getRow(), mOwner->getLayer());
    map->reorderChild(mOwner, zOrder);
}

} // namespace kestrelmoor
