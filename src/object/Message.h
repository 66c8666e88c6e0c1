#pragma once

// Messages: broadcasts through the game event dispatcher to every receiver registered for the id. A
// message dispatched at once belongs to its sender; a queued one is deleted by the dispatcher after its
// delivery. Receivers tell the class by the id (and a checked down-cast) and ignore other classes. Main
// thread only.

#include <cstdint>

namespace kestrelmoor {

class Message {
public:
    Message(int32_t id, int32_t param1, int32_t param2) : mId(id), mParam1(param1), mParam2(param2) {}
    virtual ~Message() = default;

    int32_t getId() const { return mId; }
    int32_t getParam1() const { return mParam1; }
    int32_t getParam2() const { return mParam2; }

private:
    int32_t mId;
    int32_t mParam1;
    int32_t mParam2;
};

} // namespace kestrelmoor
