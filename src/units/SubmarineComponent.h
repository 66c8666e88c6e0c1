#pragma once

#include "src/object/IGameEventReceiver.h"
#include "src/units/ShipComponent.h"

#include <cstdint>

namespace kestrelmoor {

class Unit;

// A submarine: always submerged (map layer 6), outlined for its owner during the owner's turn and for
// everybody who sees it while a ship shares its tiles; silent running bought for the turn greys it. Whether
// others see it at all is decided by its camouflage, the fog and sonar. Main thread only.
class SubmarineComponent : public ShipComponent, public IGameEventReceiver {
public:
    ~SubmarineComponent() override;

    bool initShip(GameObject* owner, int32_t priority, const char* name) override;
    void onGameEvent(Message* message) override;

    // moved: the unit that just moved a step, or null.
    void updateSubmarineLook(Unit* moved);

private:
    bool sharesTileWithShip(Unit* moved) const;
    bool isSilentRunPaid() const;
    Unit* submarine() const;
};

} // namespace kestrelmoor
