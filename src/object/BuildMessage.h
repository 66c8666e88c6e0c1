#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/GameObject.h"
#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the builder and what it built (null allowed); param1 and param2 are 0.
class BuildMessage : public Message {
public:
    BuildMessage(int32_t id, GameObject* builder, GameObject* built, bool flag, int32_t value)
        : Message(id, 0, 0), mBuilder(builder), mBuilt(built), mFlag(flag), mValue(value) {}

    GameObject* getBuilder() const { return mBuilder; }
    GameObject* getBuilt() const { return mBuilt; }
    bool getFlag() const { return mFlag; }
    int32_t getValue() const { return mValue; }

private:
    gannet::GNRetained<GameObject> mBuilder;
    gannet::GNRetained<GameObject> mBuilt;
    bool mFlag;
    int32_t mValue;
};

} // namespace kestrelmoor
