#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"
#include "src/object/UnitObject.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the builder and what it built (null allowed); param1 and param2 are 0.
class BuildMessage : public Message {
public:
    BuildMessage(int32_t id, Unit* builder, Unit* built, bool flag, int32_t value)
        : Message(id, 0, 0), mBuilder(builder), mBuilt(built), mBuilderHeld(getUnitObject(builder)),
          mBuiltHeld(getUnitObject(built)), mFlag(flag), mValue(value) {}

    Unit* getBuilder() const { return mBuilder; }
    Unit* getBuilt() const { return mBuilt; }
    bool getFlag() const { return mFlag; }
    int32_t getValue() const { return mValue; }

private:
    Unit* mBuilder;
    Unit* mBuilt;
    // The references that keep mBuilder and mBuilt alive.
    gannet::GNRetained<gannet::GNObject> mBuilderHeld;
    gannet::GNRetained<gannet::GNObject> mBuiltHeld;
    bool mFlag;
    int32_t mValue;
};

} // namespace kestrelmoor
