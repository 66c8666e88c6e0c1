#pragma once

// One pad of the platform's game controllers as an input device: its changes are written into the device
// state (buttons 1 to 10, the six axes, only the buttons of a pad without sticks and triggers), unchanged
// d-pad directions and stick values filtered out first; its queries read the pad live. Main thread only.

#include "gannet/platform/GNGameControllers.h"
#include "service/input/InputDevice.h"

#include <array>
#include <cstdint>
#include <string>

namespace mvinternal {

class InputDevicePlatform : public mvutil::InputDevice {
public:
    // Vendor and product id "none".
    InputDevicePlatform(const std::string& moduleId, int32_t padId, const std::string& description,
                        mvutil::KeyMap* keyMap, bool extended);

    // The device name of a pad: its id in decimal.
    static std::string nameOf(int32_t padId);
    // A stick's -32768..32767 as -1..1 (the lowest value clamped), a trigger's 0..32767 as 0..1.
    static float stickValue(int32_t raw);
    static float triggerValue(int32_t raw);

    int32_t getPadId() const { return mPadId; }
    bool isExtended() const { return mExtended; }

    bool isButtonPressed(unsigned button) const override;
    // 0 for every axis of a pad without sticks and triggers.
    float getAxisValue(unsigned axis) const override;

    // Start is not a button of the service: the backend reports it as the pause button.
    void onPadButton(gannet::GNPadButton button, bool pressed);
    void onPadAxis(gannet::GNPadAxis axis, int32_t raw);

private:
    int32_t mPadId;
    bool mExtended;
    // Up, down, left, right.
    std::array<bool, 4> mDpad{};
    // Left, right.
    std::array<float, 2> mTriggers{};
    // Left x, left y, right x, right y.
    std::array<float, 4> mSticks{};
};

} // namespace mvinternal
