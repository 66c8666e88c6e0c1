#pragma once

// Tasks: requests and notices sent to the components of one game object (GameObject::sendTask), never
// queued or broadcast. Handlers tell the class by the task id. Main thread only.

#include <cstdint>
#include <cstring>

namespace kestrelmoor {

class GameObject;

class TaskData {
public:
    // Some senders carry float bit patterns in the two parameters.
    explicit TaskData(int32_t id, int32_t param1 = 0, int32_t param2 = 0)
        : mId(id), mParam1(param1), mParam2(param2) {}
    virtual ~TaskData() = default;

    // A plain task of the id and parameters to the object's components; nothing without an object.
    static void send(GameObject* to, int32_t id, int32_t param1 = 0, int32_t param2 = 0);

    int32_t getId() const { return mId; }
    int32_t getParam1() const { return mParam1; }
    int32_t getParam2() const { return mParam2; }

private:
    int32_t mId;
    int32_t mParam1;
    int32_t mParam2;
};

// The bit pattern of a float carried in a task parameter, and back.
inline int32_t taskParamFromFloat(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromTaskParam(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace kestrelmoor
