/*
 * Moves its owner within the parent's draw order when the reorder task arrives. The map that is
 * current at init is retained until cleanup, so a later change of the current map does not affect
 * it.
 */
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
    mMap = HexMap::currentMap;
    owner->subscribeTask(kReorderTask, this);
    return true;
}

void ReorderComponent::handleTask(TaskData* task) {
    if (!task || task->getId() != kReorderTask) {
        Component::handleTask(task);
        return;
    }
    gannet::GNNode* parent = mOwner ? mOwner->getParent() : nullptr;
    if (!parent) {
        return;
    }
    int32_t zOrder = task->getParam2();
    // A first parameter of 1 takes the second as the z order and needs no map; any other value
    // derives it from the tile and layer.
    if (task->getParam1() != 1) {
        if (!mMap) {
            return;
        }
        const gannet::GNPoint at = mMap->getMapPositionAt(mOwner->getPositionX(), mOwner->getPositionY());
        zOrder = mMap->getZOrderAtMapPosition(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y),
                                              mOwner->getLayer());
    }
    // Reordering to the same z would still move the unit behind its equals.
    if (zOrder != mOwner->getZOrder()) {
        parent->reorderChild(mOwner, zOrder);
    }
}

void ReorderComponent::cleanup() {
    // Releases the map; from here on, reorder tasks without a given z do nothing.
    mMap = nullptr;
    Component::cleanup();
}

} // namespace kestrelmoor
