#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the unit (null allowed).
class UnitMessage : public Message {
public:
    UnitMessage(int32_t id, int32_t param1, int32_t param2, GameObject* unit)
        : Message(id, param1, param2), mUnit(unit) {}

    GameObject* getUnit() const { return mUnit; }

private:
    gannet::GNRetained<GameObject> mUnit;
};

} // namespace kestrelmoor
