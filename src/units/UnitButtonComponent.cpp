/*
 * Stores the owner unit and the current map at init, then on disable takes itself off the unit's
 * tasks and drops its button.
 */
#include "src/units/UnitButtonComponent.h"

#include "src/map/HexMap.h"
#include "src/menus/MenuButtonToggleSprite.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

bool UnitButtonComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    mMap = HexMap::currentMap;
    return true;
}

void UnitButtonComponent::disable() {
    // A second disable changes nothing.
    if (!isEnabled()) {
        return;
    }
    if (mUnit) {
        mUnit->removeTaskHandler(this);
    }
    mButton.reset();
    Component::disable();
}

} // namespace kestrelmoor
