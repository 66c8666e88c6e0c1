/*
 * Carries device changes from the posting side to the delegates once a frame, and answers queries
 * through the connector of the module asked for. The post operations fill records under the mutex;
 * update runs the connectors, swaps the two lists and walks the taken records in posting order
 * without the lock. Records hold names instead of pointers, so dispatch looks up the connector and
 * the device anew for each one. initModules has to come first: until then update returns at once
 * and posted records collect in the pending list.
 */
#include "service/input/InputManager.h"

#include "service/core/Framework.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/input/InputBackendDummy.h"

#include <utility>

namespace mvutil {

InputManager::InputManager() : AbstractManager("InputManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

InputManager::~InputManager() {
    // A newer manager may have installed the function already.
    InputManager* current = peekSharedInstance();
    // The function is left alone only when another, already initialised manager is the shared
    // instance, since that one installed its own. A newer manager that isn't initialised yet has
    // installed nothing, so clearing takes nothing from it.
    if (isInitialized() && (!current || current == this || !current->isInitialized())) {
        Framework::setInputUpdateFunction(nullptr);
    }
}

void InputManager::initModules() {
    // A repeated call neither installs the function again nor reaches the base class.
    if (isInitialized()) {
        return;
    }
    // Through the shared instance: the function outlives a purged manager until the next one replaces it.
    Framework::setInputUpdateFunction([] {
        if (InputManager* manager = peekSharedInstance()) {
            manager->update();
        }
    });
    AbstractManager::initModules();
}

void InputManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                   const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

std::vector<std::string> InputManager::getDeviceNames(const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getDeviceNames() : std::vector<std::string>();
}

std::vector<std::string> InputManager::getDeviceNamesOfType(int32_t type, const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getDeviceNamesOfType(type) : std::vector<std::string>();
}

InputDevice* InputManager::getDevice(const std::string& name, const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getDevice(name) : nullptr;
}

InputDevice* InputManager::getInternalDevice(const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getInternalDevice() : nullptr;
}

bool InputManager::hasControllers(const std::string& moduleId) {
    for (const std::string& name : getDeviceNames(moduleId)) {
        // The internal device is in the list of names, so a list that isn't empty doesn't yet
        // prove a controller. Before initialisation the list is empty and the answer is false.
        if (name != mvinternal::InputConnector::kInternalDeviceName) {
            return true;
        }
    }
    return false;
}

bool InputManager::isButtonPressed(int32_t type, unsigned button, const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector && connector->isButtonPressed(type, button);
}

bool InputManager::isDeviceButtonPressed(const std::string& name, unsigned button, const std::string& moduleId) {
    InputDevice* device = getDevice(name, moduleId);
    return device && device->isButtonPressed(button);
}

float InputManager::getAxisValue(int32_t type, unsigned axis, const std::string& moduleId) {
    mvinternal::InputConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getAxisValue(type, axis) : 0.0f;
}

float InputManager::getDeviceAxisValue(const std::string& name, unsigned axis, const std::string& moduleId) {
    InputDevice* device = getDevice(name, moduleId);
    return device ? device->getAxisValue(axis) : 0.0f;
}

void InputManager::update() {
    if (!isInitialized()) {
        return;
    }
    // The connectors run before the swap, so whatever they post during their update is still
    // delivered in this same frame.
    forEachConnector([](mvinternal::InputConnector& connector) { connector.update(); });
    size_t count = 0;
    {
        // The lock covers only the swap and the count. Delegates run without it, so a callback
        // that changes a device can post without deadlocking; its event lands in the other list
        // and waits for the next update.
        std::lock_guard<std::mutex> lock(mEventMutex);
        std::swap(mPendingEvents, mCurrentEvents);
        count = mPendingCount;
        mPendingCount = 0;
    }
    // A delegate may purge the manager; the walk keeps it until the last event is out.
    const gannet::GNRetained<gannet::GNObject> keep(this);
    // The count bounds the walk, not the list's size, because records beyond it are left over from
    // earlier frames. With five records in the list and two posted, only the first two are
    // dispatched.
    for (size_t i = 0; i < count; ++i) {
        dispatch(mCurrentEvents[i]);
    }
}

void InputManager::dispatch(const InputEvent& event) {
    mvinternal::InputConnector* connector = getModule(event.moduleId, true);
    if (!connector) {
        return;
    }
    // Retained for the whole notification, so the pointer stays valid even if a delegate makes the
    // connector let go of the device.
    const gannet::GNRetained<InputDevice> device(connector->getDevice(event.deviceName));
    if (!device) {
        return;
    }
    InputDevice* target = device.get();
    const std::string& moduleId = event.moduleId;
    notifyDelegates(moduleId, [&event, &moduleId, target](InputDelegate* delegate) {
        switch (event.kind) {
        case InputEvent::kConnected:
            delegate->onControllerConnected(moduleId, target);
            break;
        case InputEvent::kDisconnected:
            delegate->onControllerDisconnected(moduleId, target);
            break;
        // The pressed state comes from the event, not from the device. A press and release within
        // one frame therefore reach the delegates as two callbacks, although the device already
        // reads released during the first.
        case InputEvent::kButtonChanged:
            if (event.pressed) {
                delegate->onButtonPressed(moduleId, target, event.number);
            } else {
                delegate->onButtonReleased(moduleId, target, event.number);
            }
            break;
        case InputEvent::kAxisChanged:
            // The values are those of the moment of posting. If an axis went from 0 to 0.4 and
            // then to 0.9 in one frame, the delegates hear 0.4 after 0 and then 0.9 after 0.4,
            // while the device itself already reads 0.9.
            delegate->onAxisChanged(moduleId, target, event.number, event.value, event.previousValue);
            break;
        case InputEvent::kPauseButton:
            delegate->onPauseButtonPressed(moduleId, target);
            break;
        default:
            break;
        }
    });
    // Removal waits until the delegates have been told, so they can still query the device by name
    // in the callback, and events posted before the disconnection still find it. The connector is
    // looked up again instead of reusing the pointer from above.
    if (event.kind == InputEvent::kDisconnected) {
        // The delegates may have purged the manager and its connectors.
        if (mvinternal::InputConnector* still = isInitialized() ? getModule(event.moduleId, false) : nullptr) {
            still->removeDevice(event.deviceName);
        }
    }
}

void InputManager::post(int32_t kind, const std::string& moduleId, const std::string& deviceName, int32_t number,
                        bool pressed, float value, float previousValue) {
    std::lock_guard<std::mutex> lock(mEventMutex);
    // The list grows only when each of its records is in use. With five records and a count of
    // two, the third is overwritten and the count becomes three.
    if (mPendingCount == mPendingEvents.size()) {
        mPendingEvents.emplace_back();
    }
    InputEvent& event = mPendingEvents[mPendingCount++];
    // Every field has to be written, since a reused record still holds the values of an older
    // event.
    event.kind = kind;
    event.moduleId = moduleId;
    event.deviceName = deviceName;
    event.number = number;
    event.pressed = pressed;
    event.value = value;
    event.previousValue = previousValue;
}

void InputManager::postConnected(const std::string& moduleId, const std::string& deviceName) {
    post(InputEvent::kConnected, moduleId, deviceName, 0, false, 0.0f, 0.0f);
}

void InputManager::postDisconnected(const std::string& moduleId, const std::string& deviceName) {
    post(InputEvent::kDisconnected, moduleId, deviceName, 0, false, 0.0f, 0.0f);
}

void InputManager::postPauseButton(const std::string& moduleId, const std::string& deviceName) {
    post(InputEvent::kPauseButton, moduleId, deviceName, 0, false, 0.0f, 0.0f);
}

void InputManager::postButtonChanged(const std::string& moduleId, const std::string& deviceName, int32_t button,
                                     bool pressed) {
    post(InputEvent::kButtonChanged, moduleId, deviceName, button, pressed, 0.0f, 0.0f);
}

void InputManager::postAxisChanged(const std::string& moduleId, const std::string& deviceName, int32_t axis,
                                   float value, float previousValue) {
    post(InputEvent::kAxisChanged, moduleId, deviceName, axis, false, value, previousValue);
}

mvinternal::InputConnector* InputManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::InputBackendDummy(moduleId);
}

} // namespace mvutil
