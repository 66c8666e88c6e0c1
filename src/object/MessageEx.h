/*
 * Lets a broadcast carry one engine object beside its two ints; the held reference keeps the
 * object alive while a queued message waits for delivery.
 */
#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/Message.h"

#include <cstdint>

namespace kestrelmoor {

// Retains the object (null allowed).
class MessageEx : public Message {
public:
    MessageEx(int32_t id, int32_t param1, int32_t param2, gannet::GNObject* object)
        : Message(id, param1, param2), mObject(object) {}

    gannet::GNObject* getObject() const { return mObject; }

private:
    gannet::GNRetained<gannet::GNObject> mObject;
};

} // namespace kestrelmoor
