#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <cstdint>

namespace kestrelmoor {

class HexMap;
class MenuButtonToggleSprite;
class Unit;

// A unit's component on the current map that offers an interaction button while it is enabled: disabled, it
// leaves the unit's tasks and lets the button go. Main thread only.
class UnitButtonComponent : public Component {
public:
    // False when the owner is no unit.
    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void disable() override;

    MenuButtonToggleSprite* getButton() const { return mButton.get(); }

protected:
    Unit* mUnit = nullptr;
    // Not retained: the map holds the unit.
    HexMap* mMap = nullptr;
    gannet::GNRetained<MenuButtonToggleSprite> mButton;
};

} // namespace kestrelmoor
