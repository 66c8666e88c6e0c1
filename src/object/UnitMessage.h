#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/InteractingUnits.h"
#include "src/object/Message.h"
#include "src/object/UnitObject.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the unit (null allowed).
class UnitMessage : public Message {
public:
    UnitMessage(int32_t id, int32_t param1, int32_t param2, Unit* unit)
        : Message(id, param1, param2), mUnit(unit), mHeld(getUnitObject(unit)) {}

    Unit* getUnit() const { return mUnit; }

private:
    Unit* mUnit;
    // The reference that keeps mUnit alive.
    gannet::GNRetained<gannet::GNObject> mHeld;
};

// The unit a message names: the unit of a unit message, the acting unit of an interaction; else null.
inline Unit* unitOf(Message* message) {
    if (auto* unitMessage = dynamic_cast<UnitMessage*>(message)) {
        return unitMessage->getUnit();
    }
    if (auto* interaction = dynamic_cast<InteractingUnits*>(message)) {
        return interaction->getUnit();
    }
    return nullptr;
}

} // namespace kestrelmoor
