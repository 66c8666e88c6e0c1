#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/ComponentTypeIds.h"
#include "src/object/ITaskHandler.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

class GameObject;

// A named, prioritised part of a game object that handles the tasks sent to its owner. Mission scripts
// switch single components on and off with tasks 125 and 126 carrying its (type id, id) pair. Main
// thread only.
class Component : public gannet::GNObject, public ITaskHandler {
public:
    Component() = default;
    ~Component() override;

    // Binds the component to its owner (not retained: the owner keeps its components); false, nothing
    // stored, for a null owner. A null name keeps the current one. Does not enable.
    virtual bool init(GameObject* owner, int32_t priority, const char* name, int32_t id);
    // Both keep the component subscribed at its owner for tasks 125 and 126, once each, so that a
    // script can switch it either way.
    virtual void enable();
    virtual void disable();
    // Called by the owner's teardown after disable; subclasses let go of what they hold here.
    virtual void cleanup() {}
    int32_t getPriority() const override { return mPriority; }
    // Tasks 125 and 126 whose (param1, param2) is this component's (type id, id) enable and disable it.
    void handleTask(TaskData* task) override;

    std::string getName() const { return mName; }
    int32_t getId() const { return mId; }
    void setId(int32_t id) { mId = id; }
    // -1 unless the subclass gives its own (those that scripts can address).
    int32_t getTypeId() const { return mTypeId; }
    bool isEnabled() const { return mActive; }
    // The owner's teardown: a component kept alive elsewhere (a pending action) must not reach back into it.
    void forgetOwner() { mOwner = nullptr; }

protected:
    std::string mName;
    int32_t mPriority = 0;
    bool mActive = false;
    int32_t mId = 0;
    int32_t mTypeId = kNoComponentTypeId;
    GameObject* mOwner = nullptr;

private:
    void subscribeForSwitching();
};

} // namespace kestrelmoor
