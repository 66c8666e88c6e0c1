/*
 * Turns a pad's button and axis events into the service's numbers and value ranges and writes them
 * through setButton and setAxis of the device base. An event is translated first, then checked
 * against the last d-pad or stick state kept here, so that a repeat ends before it reaches the
 * base. The two queries go the other way: they map a service number back to a pad element and ask
 * GNGameControllers directly, without using the kept state. Both directions share the scaling in
 * stickValue and triggerValue, so an event and a query agree on the size of a value.
 */
#include "service/platform/InputDevicePlatform.h"

#include "service/input/InputTypes.h"

#include <algorithm>

namespace mvinternal {

namespace {

using gannet::GNPadAxis;
using gannet::GNPadButton;
using mvutil::InputTypes;

// Full deflection, raw 32767, divides to exactly 1.0.
constexpr float kAxisMax = 32767.0f;

// The service's number of a pad button; 0 for those the service has none for.
int32_t buttonNumber(GNPadButton button) {
    switch (button) {
    case GNPadButton::DpadUp:
        return InputTypes::KEY_DPAD_UP;
    case GNPadButton::DpadDown:
        return InputTypes::KEY_DPAD_DOWN;
    case GNPadButton::DpadLeft:
        return InputTypes::KEY_DPAD_LEFT;
    case GNPadButton::DpadRight:
        return InputTypes::KEY_DPAD_RIGHT;
    case GNPadButton::Y:
        return InputTypes::KEY_BUTTON_Y;
    case GNPadButton::A:
        return InputTypes::KEY_BUTTON_A;
    case GNPadButton::X:
        return InputTypes::KEY_BUTTON_X;
    case GNPadButton::B:
        return InputTypes::KEY_BUTTON_B;
    case GNPadButton::LeftShoulder:
        return InputTypes::KEY_SHOULDER_LEFT;
    case GNPadButton::RightShoulder:
        return InputTypes::KEY_SHOULDER_RIGHT;
    default:
        return 0;
    }
}

// The reverse of buttonNumber, with the service number as index, so the order of the table has to
// follow the InputTypes numbers. Slot 0 holds Count, the mark for "no such button".
GNPadButton padButton(unsigned number) {
    static const GNPadButton kButtons[] = {
        GNPadButton::Count,        GNPadButton::DpadUp, GNPadButton::DpadDown, GNPadButton::DpadLeft,
        GNPadButton::DpadRight,    GNPadButton::Y,      GNPadButton::A,        GNPadButton::X,
        GNPadButton::B,            GNPadButton::LeftShoulder, GNPadButton::RightShoulder,
    };
    // The table has 11 entries, so numbers from 11 up give Count as well.
    return number < sizeof(kButtons) / sizeof(kButtons[0]) ? kButtons[number] : GNPadButton::Count;
}

} // namespace

InputDevicePlatform::InputDevicePlatform(const std::string& moduleId, int32_t padId, const std::string& description,
                                         mvutil::KeyMap* keyMap, bool extended)
    : InputDevice(moduleId, nameOf(padId), description, "none", "none", keyMap), mPadId(padId),
      mExtended(extended) {}

std::string InputDevicePlatform::nameOf(int32_t padId) {
    return std::to_string(padId);
}

// Clamping comes before the division: -32768 would otherwise give slightly less than -1.
float InputDevicePlatform::stickValue(int32_t raw) {
    return static_cast<float>(std::clamp<int32_t>(raw, -32767, 32767)) / kAxisMax;
}

// Negative raw values end at 0, so a trigger has no opposite direction.
float InputDevicePlatform::triggerValue(int32_t raw) {
    return static_cast<float>(std::clamp<int32_t>(raw, 0, 32767)) / kAxisMax;
}

bool InputDevicePlatform::isButtonPressed(unsigned button) const {
    const GNPadButton element = padButton(button);
    // The test for Count comes first, so the controller library is asked about real buttons only.
    return element != GNPadButton::Count && gannet::GNGameControllers::isButtonPressed(mPadId, element);
}

float InputDevicePlatform::getAxisValue(unsigned axis) const {
    if (!mExtended) {
        return 0.0f;
    }
    switch (axis) {
    case InputTypes::AXIS_LEFT_X:
        return stickValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::LeftX));
    case InputTypes::AXIS_LEFT_Y:
        // Raw y grows downward while this query answers with up as positive: a stick held fully
        // down, raw 32767, gives -1.
        return -stickValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::LeftY));
    case InputTypes::AXIS_RIGHT_X:
        return stickValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::RightX));
    case InputTypes::AXIS_RIGHT_Y:
        return -stickValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::RightY));
    case InputTypes::AXIS_TRIGGER_LEFT:
        return triggerValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::LeftTrigger));
    case InputTypes::AXIS_TRIGGER_RIGHT:
        return triggerValue(gannet::GNGameControllers::getAxis(mPadId, GNPadAxis::RightTrigger));
    default:
        return 0.0f;
    }
}

void InputDevicePlatform::onPadButton(GNPadButton button, bool pressed) {
    const int32_t number = buttonNumber(button);
    if (number == 0) {
        return;
    }
    // Relies on the four d-pad numbers being consecutive and the lowest ones, which makes the
    // difference below an index from 0 to 3 into mDpad. The other buttons skip this filter, and
    // their repeated events are passed on.
    if (number <= InputTypes::KEY_DPAD_RIGHT) {
        bool& seen = mDpad[static_cast<size_t>(number - InputTypes::KEY_DPAD_UP)];
        if (seen == pressed) {
            return;
        }
        seen = pressed;
    }
    setButton(static_cast<unsigned>(number), pressed);
}

void InputDevicePlatform::onPadAxis(GNPadAxis axis, int32_t raw) {
    if (!mExtended) {
        return;
    }
    switch (axis) {
    case GNPadAxis::LeftTrigger:
    case GNPadAxis::RightTrigger: {
        const size_t side = axis == GNPadAxis::LeftTrigger ? 0 : 1;
        mTriggers[side] = triggerValue(raw);
        // The side, 0 or 1, is added to the left trigger's number, so the right trigger's number
        // must follow it directly. Unlike sticks, triggers are passed on even when the value is
        // unchanged.
        setAxis(static_cast<unsigned>(InputTypes::AXIS_TRIGGER_LEFT + side), mTriggers[side]);
        break;
    }
    case GNPadAxis::LeftX:
    case GNPadAxis::LeftY:
    case GNPadAxis::RightX:
    case GNPadAxis::RightY: {
        // The pad's order is the service's: left x, left y, right x, right y.
        const auto index = static_cast<size_t>(axis);
        const float value = stickValue(raw);
        // An exact float comparison is enough, since equal raw values scale to equal floats. Raw
        // -32768 and -32767 both become -1, so a move between them is no change.
        if (mSticks[index] == value) {
            return;
        }
        mSticks[index] = value;
        // Down counts positive here as it does in raw values; the device turns it round.
        setAxis(static_cast<unsigned>(InputTypes::AXIS_LEFT_X + index), value);
        break;
    }
    default:
        break;
    }
}

} // namespace mvinternal
