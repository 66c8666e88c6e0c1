#pragma once

#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

// The mark of a naval unit that the sonar, death, dealer, HUD and transport code ask for
// (Unit::getShipComponent); it handles no task. The factory adds it as "ship" to ships. Main thread only.
class ShipComponent : public Component {
public:
    // Fails without an owner.
    virtual bool initShip(GameObject* owner, int32_t priority, const char* name);
    void handleTask(TaskData* task) override { (void)task; }

protected:
    GameObject* mUnit = nullptr;
};

} // namespace kestrelmoor
