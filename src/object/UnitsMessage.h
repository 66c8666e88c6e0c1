#pragma once

#include "src/object/GameObject.h"
#include "src/object/Message.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// Nothing is retained; the units are copied.
class UnitsMessage : public Message {
public:
    UnitsMessage(int32_t id, GameObject* unit, const std::vector<GameObject*>& units, int32_t param1,
                 int32_t param2)
        : Message(id, param1, param2), mUnit(unit), mUnits(units) {}

    GameObject* getUnit() const { return mUnit; }
    std::vector<GameObject*> getUnits() const { return mUnits; }

private:
    GameObject* mUnit;
    std::vector<GameObject*> mUnits;
};

} // namespace kestrelmoor
