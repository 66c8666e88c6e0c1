/*
 * Connects the platform's game controllers to the input module. Setting up starts the controllers,
 * makes this object their listener and registers a device for the pads already there; the update
 * of each frame then polls, and changes reach the devices through the listener methods. Devices
 * belong to the connector and are found again by the name made from the pad id. mListening records
 * whether this object is the listener, and guards polling and signing off.
 */
#include "service/platform/InputBackendSystem.h"

#include "service/input/InputConnector.h"
#include "service/input/InputManager.h"
#include "service/platform/AppleKeyMap.h"
#include "service/platform/InputDevicePlatform.h"
#include "service/platform/PlatformClasses.h"

namespace mvinternal {

const char* const InputBackendSystem::kClassName = "InputBackendSystem";

InputBackendSystem::InputBackendSystem(const std::string& moduleId, const PlatformBackendData& data)
    : InputBackend(kClassName, moduleId, data, "inputmanager") {}

// Covers a backend destroyed without dispose, which would leave the controllers with a dangling
// listener. After dispose the flag is false and nothing happens here.
InputBackendSystem::~InputBackendSystem() {
    if (mListening) {
        gannet::GNGameControllers::setListener(nullptr);
    }
}

void InputBackendSystem::registerClass() {
    PlatformClasses::registerClass(kClassName, [](const std::string& moduleId, const PlatformBackendData& data) {
        return std::make_shared<InputBackendSystem>(moduleId, data);
    });
}

void InputBackendSystem::setup() {
    InputBackend::setup();
    // The map has to exist before the first pad is checked, because checkController hands it to
    // each device. The member holds its own reference, so the one from new is released.
    auto* keyMap = new AppleKeyMap();
    mKeyMap = keyMap;
    keyMap->release();
    InputConnector* target = connector();
    // Without a connector or controllers the backend stays idle: mListening remains false and
    // update does nothing.
    if (!target || !gannet::GNGameControllers::start()) {
        return;
    }
    gannet::GNGameControllers::setListener(this);
    mListening = true;
    for (int32_t padId : gannet::GNGameControllers::getPads()) {
        target->registerDevice(checkController(padId));
    }
}

void InputBackendSystem::dispose() {
    InputBackend::dispose();
    mKeyMap.reset();
    if (mListening) {
        gannet::GNGameControllers::setListener(nullptr);
        mListening = false;
    }
}

void InputBackendSystem::update() {
    if (mListening) {
        gannet::GNGameControllers::poll();
    }
}

InputConnector* InputBackendSystem::connector() const {
    mvutil::InputManager* manager = mvutil::InputManager::peekSharedInstance();
    // Null until the manager exists and is initialised, so callers test the result each time.
    return manager && manager->isInitialized() ? manager->getModule(getModuleIdentifier(), true) : nullptr;
}

InputDevicePlatform* InputBackendSystem::deviceOf(int32_t padId) const {
    // Null as well when the connector has no device of that name or one of another class; changes
    // of such a pad are dropped.
    InputConnector* target = connector();
    return target ? dynamic_cast<InputDevicePlatform*>(target->getDevice(InputDevicePlatform::nameOf(padId)))
                  : nullptr;
}

InputDevicePlatform* InputBackendSystem::checkController(int32_t padId) {
    const bool extended = gannet::GNGameControllers::hasSticksAndTriggers(padId);
    if (!extended && !gannet::GNGameControllers::hasFaceButtons(padId)) {
        return nullptr;
    }
    std::string name = gannet::GNGameControllers::getPadName(padId);
    if (name.empty()) {
        name = "Unknown";
    }
    auto* device = new InputDevicePlatform(getModuleIdentifier(), padId,
                                           name + (extended ? " Extended Gamepad" : " Basic Gamepad"), mKeyMap.get(),
                                           extended);
    // The device is returned autoreleased, so a caller that keeps it must retain it.
    device->autorelease();
    return device;
}

void InputBackendSystem::onPadAttached(int32_t padId) {
    if (InputConnector* target = connector()) {
        target->registerDevice(checkController(padId));
    }
}

void InputBackendSystem::onPadDetached(int32_t padId) {
    if (InputConnector* target = connector()) {
        target->deviceDisconnected(InputDevicePlatform::nameOf(padId));
    }
}

void InputBackendSystem::onPadButton(int32_t padId, gannet::GNPadButton button, bool pressed) {
    // Start never reaches the device. Its press is reported as the pause button, for registered
    // pads only, and its release is ignored.
    if (button == gannet::GNPadButton::Start) {
        InputConnector* target = connector();
        if (pressed && target && deviceOf(padId)) {
            target->pauseButtonPressed(InputDevicePlatform::nameOf(padId));
        }
        return;
    }
    if (InputDevicePlatform* device = deviceOf(padId)) {
        device->onPadButton(button, pressed);
    }
}

void InputBackendSystem::onPadAxis(int32_t padId, gannet::GNPadAxis axis, int32_t value) {
    if (InputDevicePlatform* device = deviceOf(padId)) {
        device->onPadAxis(axis, value);
    }
}

} // namespace mvinternal
