/*
 * Carries one unit and a list of further units as a message; ActionRecorder reads them as a
 * transporter and the cargo placed together with it.
 */
#pragma once

#include "src/object/Message.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class Unit;

// Nothing is retained; the units are copied.
class UnitsMessage : public Message {
public:
    UnitsMessage(int32_t id, Unit* unit, const std::vector<Unit*>& units, int32_t param1, int32_t param2)
        : Message(id, param1, param2), mUnit(unit), mUnits(units) {}

    Unit* getUnit() const { return mUnit; }
    std::vector<Unit*> getUnits() const { return mUnits; }

private:
    Unit* mUnit;
    std::vector<Unit*> mUnits;
};

} // namespace kestrelmoor
