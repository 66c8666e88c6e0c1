#include "src/object/Component.h"

#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"

namespace kestrelmoor {

namespace {


} // namespace

Component::~Component() {
    // Only the flag: subscribing here would hand the owner a component that is already going.
    mActive = false;
}

bool Component::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!owner) {
        return false;
    }
    mOwner = owner;
    mId = id;
    mPriority = priority;
    if (name) {
        mName = name;
    }
    return true;
}

void Component::subscribeForSwitching() {
    if (!mOwner) {
        return;
    }
    // A second subscription would deliver each switch twice, and every delivery would subscribe again.
    for (const int32_t taskId : {kEnableTask, kDisableTask}) {
        if (!mOwner->hasTaskHandler(this, taskId)) {
            mOwner->subscribeTask(taskId, this);
        }
    }
}

void Component::enable() {
    mActive = true;
    subscribeForSwitching();
}

void Component::disable() {
    mActive = false;
    subscribeForSwitching();
}

void Component::handleTask(TaskData* task) {
    if (!task || task->getParam1() != mTypeId || task->getParam2() != mId) {
        return;
    }
    if (task->getId() == kEnableTask) {
        enable();
    } else if (task->getId() == kDisableTask) {
        disable();
    }
}

} // namespace kestrelmoor
