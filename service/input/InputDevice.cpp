/*
 * Turns raw controller codes into stored button and axis state and posts each real change to the
 * input manager. A raw event goes through the key map to a number and then to setButton or
 * setAxis; setAxis normalises the value before storeAxis compares, stores and posts it, while
 * reset goes straight to storeAxis. Queries read the stored arrays, so they can be ahead of the
 * delegates, who hear of a change only when the manager dispatches it.
 */
#include "service/input/InputDevice.h"

#include "service/input/InputManager.h"
#include "service/input/InputTypes.h"

#include <utility>

namespace mvutil {

namespace {

// Where an axis that drives two buttons presses one of them.
constexpr float kAxisButtonThreshold = 0.75f;

} // namespace

InputDevice::InputDevice(std::string moduleId, std::string name, std::string description, std::string vendorId,
                         std::string productId, KeyMap* keyMap)
    : mModuleId(std::move(moduleId)), mDescription(std::move(description)), mName(std::move(name)),
      mVendorId(std::move(vendorId)), mProductId(std::move(productId)), mKeyMap(keyMap) {}

InputDevice::~InputDevice() = default;

InputDevice* InputDevice::create(const std::string& moduleId, const std::string& name,
                                 const std::string& description, const std::string& vendorId,
                                 const std::string& productId, KeyMap* keyMap) {
    auto* device = new InputDevice(moduleId, name, description, vendorId, productId, keyMap);
    device->autorelease();
    return device;
}

int32_t InputDevice::getLayout() const {
    return mKeyMap ? mKeyMap->getLayout() : KeyMap::LAYOUT_UNKNOWN;
}

bool InputDevice::hasGenericKeyMap() const {
    return mKeyMap && mKeyMap->isGeneric();
}

bool InputDevice::isButtonPressed(unsigned button) const {
    return button > 0 && button < kButtonCount && mButtons[button];
}

float InputDevice::getAxisValue(unsigned axis) const {
    return axis > 0 && axis < kAxisCount ? mAxes[axis] : 0.0f;
}

void InputDevice::setButton(unsigned button, bool pressed) {
    // Number 0 means no button and has an unused slot in the array. A repeated state stops here,
    // so a key that repeats while held posts a single press.
    if (button == 0 || button >= kButtonCount || mButtons[button] == pressed) {
        return;
    }
    mButtons[button] = pressed;
    // Without a manager the state still changes, but nobody is told.
    if (InputManager* manager = InputManager::peekSharedInstance()) {
        manager->postButtonChanged(mModuleId, mName, static_cast<int32_t>(button), pressed);
    }
}

void InputDevice::setAxis(unsigned axis, float rawValue) {
    float value = rawValue;
    switch (axis) {
    case InputTypes::AXIS_TRIGGER_LEFT:
    case InputTypes::AXIS_TRIGGER_RIGHT:
        if (!mKeyMap || !mKeyMap->hasFlag(KeyMap::kFlagTriggersUnsigned)) {
            // Raw -1 becomes 0, 0 becomes 0.5 and 1 stays 1. A device without a key map is
            // converted too.
            value = (rawValue + 1.0f) * 0.5f;
        }
        break;
    case InputTypes::AXIS_LEFT_Y:
    case InputTypes::AXIS_RIGHT_Y:
        // A raw -0.5 is stored as 0.5, so up reads positive.
        value = -rawValue;
        break;
    default:
        break;
    }
    storeAxis(axis, value);
}

void InputDevice::storeAxis(unsigned axis, float value) {
    if (axis == 0 || axis >= kAxisCount || mAxes[axis] == value) {
        return;
    }
    // Kept before the overwrite, because the event reports both the old and the new value.
    const float previous = mAxes[axis];
    mAxes[axis] = value;
    if (InputManager* manager = InputManager::peekSharedInstance()) {
        manager->postAxisChanged(mModuleId, mName, static_cast<int32_t>(axis), value, previous);
    }
}

void InputDevice::setKeyMap(KeyMap* keyMap) {
    if (keyMap != mKeyMap.get()) {
        mKeyMap = keyMap;
    }
}

void InputDevice::reset() {
    for (unsigned axis = 1; axis < kAxisCount; ++axis) {
        // Stored as it is: through the trigger conversion a 0 would read half pulled.
        storeAxis(axis, 0.0f);
    }
    for (unsigned button = 1; button < kButtonCount; ++button) {
        setButton(button, false);
    }
}

void InputDevice::onKeyEvent(int32_t rawKey, bool pressed) {
    if (!mKeyMap) {
        return;
    }
    // 0 means no entry, so the button table wins and the button-to-axis table is asked only when
    // it has nothing for this key.
    if (const int32_t button = mKeyMap->getButton(rawKey)) {
        setButton(static_cast<unsigned>(button), pressed);
    } else if (const int32_t axis = mKeyMap->getButtonAxis(rawKey)) {
        // A key has no positions between, so it sends the ends of the raw range. For a trigger
        // whose map lacks kFlagTriggersUnsigned, setAxis turns these into 1 when pressed and 0
        // when released.
        setAxis(static_cast<unsigned>(axis), pressed ? 1.0f : -1.0f);
    }
}

void InputDevice::onAxisEvent(int32_t rawAxis, float value) {
    if (!mKeyMap) {
        return;
    }
    // A raw axis mapped to an axis never drives buttons as well.
    if (const int32_t axis = mKeyMap->getAxis(rawAxis)) {
        setAxis(static_cast<unsigned>(axis), value);
        return;
    }
    const AxisToButtonMap buttons = mKeyMap->getAxisButtons(rawAxis);
    if (buttons.negative == 0 || buttons.positive == 0) {
        return;
    }
    // With the threshold at 0.75, a value of -0.8 presses the negative button and releases the
    // positive one, 0.8 does the reverse, and 0.5 releases both. setButton drops the calls that
    // change nothing, so a steady axis posts no events.
    if (value <= -kAxisButtonThreshold) {
        setButton(static_cast<unsigned>(buttons.negative), true);
        setButton(static_cast<unsigned>(buttons.positive), false);
    } else {
        setButton(static_cast<unsigned>(buttons.negative), false);
        setButton(static_cast<unsigned>(buttons.positive), value >= kAxisButtonThreshold);
    }
}

} // namespace mvutil
