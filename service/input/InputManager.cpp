#include "service/input/InputManager.h"

#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

InputManager::InputManager() : AbstractManager("InputManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void InputManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                   const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

std::vector<std::string> InputManager::getDeviceNames() const {
    std::vector<std::string> names;
    for (const auto& entry : mDevices) {
        names.push_back(entry.first);
    }
    return names;
}

InputDevice* InputManager::getDevice(const std::string& name) const {
    const auto found = mDevices.find(name);
    return found == mDevices.end() ? nullptr : found->second.get();
}

void InputManager::addDevice(InputDevice* device) {
    if (!device) {
        return;
    }
    mDevices[device->getName()] = device;
    deliver(device->getModuleId(),
            [device](InputDelegate* delegate) { delegate->onControllerConnected(device->getModuleId(), device); });
}

void InputManager::removeDevice(const std::string& name) {
    const auto found = mDevices.find(name);
    if (found == mDevices.end()) {
        return;
    }
    const gannet::GNRetained<InputDevice> device = found->second;
    mDevices.erase(found);
    deliver(device->getModuleId(), [&device](InputDelegate* delegate) {
        delegate->onControllerDisconnected(device->getModuleId(), device.get());
    });
}

void InputManager::deliver(const std::string& moduleId, const std::function<void(InputDelegate*)>& call) {
    if (mEnabled) {
        notifyDelegates(moduleId, call);
    }
}

mvinternal::InputConnector* InputManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::InputBackendDummy(moduleId);
}

} // namespace mvutil
