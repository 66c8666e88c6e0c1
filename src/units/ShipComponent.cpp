#include "src/units/ShipComponent.h"

#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"

namespace kestrelmoor {

bool ShipComponent::initShip(GameObject* owner, int32_t priority, const char* name) {
    if (!Component::init(owner, priority, name, 0)) {
        return false;
    }
    mUnit = owner;
    owner->subscribeTask(kSelectedTask, this);
    return true;
}

} // namespace kestrelmoor
