#include "service/input/InputDevice.h"

#include "service/input/InputManager.h"

#include <utility>

namespace mvutil {

InputDevice::InputDevice(std::string moduleId, std::string name)
    : mModuleId(std::move(moduleId)), mName(std::move(name)) {}

InputDevice* InputDevice::create(const std::string& moduleId, const std::string& name) {
    auto* device = new InputDevice(moduleId, name);
    device->autorelease();
    return device;
}

bool InputDevice::isButtonPressed(unsigned button) const {
    return button > 0 && button < kButtonCount && mButtons[button];
}

float InputDevice::getAxisValue(unsigned axis) const {
    return axis > 0 && axis < kAxisCount ? mAxes[axis] : 0.0f;
}

void InputDevice::setButtonPressed(unsigned button, bool pressed) {
    if (button == 0 || button >= kButtonCount || mButtons[button] == pressed) {
        return;
    }
    mButtons[button] = pressed;
    const int number = static_cast<int>(button);
    InputManager::sharedInstance()->deliver(mModuleId, [this, number, pressed](InputDelegate* delegate) {
        if (pressed) {
            delegate->onButtonPressed(mModuleId, this, number);
        } else {
            delegate->onButtonReleased(mModuleId, this, number);
        }
    });
}

void InputDevice::setAxisValue(unsigned axis, float value) {
    if (axis == 0 || axis >= kAxisCount || mAxes[axis] == value) {
        return;
    }
    const float previous = mAxes[axis];
    mAxes[axis] = value;
    const int number = static_cast<int>(axis);
    InputManager::sharedInstance()->deliver(mModuleId, [this, number, value, previous](InputDelegate* delegate) {
        delegate->onAxisChanged(mModuleId, this, number, value, previous);
    });
}

void InputDevice::reset() {
    for (unsigned button = 1; button < kButtonCount; ++button) {
        setButtonPressed(button, false);
    }
    for (unsigned axis = 1; axis < kAxisCount; ++axis) {
        setAxisValue(axis, 0.0f);
    }
}

} // namespace mvutil
