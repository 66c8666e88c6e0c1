#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/Message.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// A decision step of the computer player: the kind (its squad id), the current object and a list, none
// retained; the list is copied.
class AiCallbackMessage : public Message {
public:
    AiCallbackMessage(int32_t id, int32_t kind, gannet::GNObject* object,
                      const std::vector<gannet::GNObject*>& objects, int32_t param1 = 0, int32_t param2 = 0)
        : Message(id, param1, param2), mKind(kind), mObject(object), mObjects(objects) {}

    int32_t getKind() const { return mKind; }
    gannet::GNObject* getObject() const { return mObject; }
    std::vector<gannet::GNObject*> getObjects() const { return mObjects; }

private:
    int32_t mKind;
    gannet::GNObject* mObject;
    std::vector<gannet::GNObject*> mObjects;
};

} // namespace kestrelmoor
