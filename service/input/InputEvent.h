#pragma once

#include <cstdint>
#include <string>

namespace mvutil {

// One change a device posted, waiting for the manager's next update.
struct InputEvent {
    enum Kind : int32_t {
        kConnected = 0,
        kDisconnected = 1,
        kButtonChanged = 2,
        kAxisChanged = 3,
        kPauseButton = 4,
    };

    int32_t kind = kConnected;
    std::string moduleId;
    std::string deviceName;
    // The button or axis; 0 for the other kinds.
    int32_t number = 0;
    bool pressed = false;
    float value = 0.0f;
    float previousValue = 0.0f;
};

} // namespace mvutil
