/*
 * Sets up the ship component: after the base init it links itself to the unit and subscribes to
 * the selection task.
 */
#include "src/units/ShipComponent.h"

#include "src/object/GameObject.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

bool ShipComponent::initShip(GameObject* owner, int32_t priority, const char* name) {
    if (!Component::init(owner, priority, name, 0)) {
        return false;
    }
    mUnit = owner;
    // An owner that is not a Unit is still accepted, just without the link.
    if (auto* unit = dynamic_cast<Unit*>(owner)) {
        unit->setShipComponent(this);
    }
    owner->subscribeTask(kSelectedTask, this);
    return true;
}

} // namespace kestrelmoor
