#pragma once

#include <string>

namespace mvutil {

class InputDevice;

// What the game hears of game controllers: devices that come and go, the pause button, buttons and axes.
// Every callback names the module and the device. Main thread only.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;

    virtual void onControllerConnected(const std::string& moduleId, InputDevice* device) = 0;
    virtual void onControllerDisconnected(const std::string& moduleId, InputDevice* device) = 0;
    virtual void onPauseButtonPressed(const std::string& moduleId, InputDevice* device) = 0;
    virtual void onButtonPressed(const std::string& moduleId, InputDevice* device, int button) = 0;
    virtual void onButtonReleased(const std::string& moduleId, InputDevice* device, int button) = 0;
    virtual void onAxisChanged(const std::string& moduleId, InputDevice* device, int axis, float value,
                             float previousValue) = 0;
};

} // namespace mvutil
