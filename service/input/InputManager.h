#pragma once

// Holds only what its callers need so far: the game-controller service's manager, with its delegates, the
// devices the backends made known and the switch that lets their events reach the game. Delegates that are
// engine objects are retained while registered. Main thread only.

#include "gannet/base/GNRetained.h"
#include "service/framework/AbstractManager.h"
#include "service/input/InputConnector.h"
#include "service/input/InputDelegate.h"
#include "service/input/InputDevice.h"

#include <functional>
#include <map>
#include <string>
#include <cstdint>
#include <vector>

namespace mvutil {

class InputManager : public mvinternal::AbstractManager<InputManager, mvinternal::InputConnector, InputDelegate> {
public:
    InputManager();

    // Whether device events reach the delegates; on from the start.
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

    // In name order.
    std::vector<std::string> getDeviceNames() const;
    // Null for an unknown name.
    InputDevice* getDevice(const std::string& name) const;

    // What a backend's connection and disconnection answers record (the device retained while known);
    // the delegates hear of both.
    void addDevice(InputDevice* device);
    void removeDevice(const std::string& name);

    // Hands one device event to every delegate of its module while events reach the game.
    void deliver(const std::string& moduleId, const std::function<void(InputDelegate*)>& call);

    using AbstractManager::onNativeMessage;
    // Device events reach the manager through its devices, not as native messages: every code is ignored.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::InputConnector* createDefaultModule(const std::string& moduleId) override;

private:
    bool mEnabled = true;
    std::map<std::string, gannet::GNRetained<InputDevice>> mDevices;
};

} // namespace mvutil
