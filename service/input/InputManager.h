#pragma once

// The game-controller service's manager. Devices of the modules' connectors post their changes into the
// pending event list from any thread; once a frame, after the main-thread tasks, update swaps the lists
// and hands each event to the delegates of its module, dropping those of devices gone meanwhile, and
// removes a disconnected device once its delegates know. Until initModules every query answers empty,
// null, false or 0. Delegates that are engine objects are retained while registered. Main thread only,
// except the post operations.

#include "service/framework/AbstractManager.h"
#include "service/input/InputConnector.h"
#include "service/input/InputDelegate.h"
#include "service/input/InputDevice.h"
#include "service/input/InputEvent.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace mvutil {

class InputManager : public mvinternal::AbstractManager<InputManager, mvinternal::InputConnector, InputDelegate> {
public:
    // The native message a connector posts after a downloaded key map matched devices anew; ignored.
    static constexpr int32_t kCodeKeyMapsUpdated = 7;

    InputManager();
    ~InputManager() override;

    // Also installs update as the main-thread queue's per-frame input function.
    void initModules() override;

    // Kept for the game to read back; events are posted and delivered whatever it says.
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }

    // The internal device first, then the registered ones in name order.
    std::vector<std::string> getDeviceNames(const std::string& moduleId = "");
    std::vector<std::string> getDeviceNamesOfType(int32_t type, const std::string& moduleId = "");
    // Null for an unknown name.
    InputDevice* getDevice(const std::string& name, const std::string& moduleId = "");
    InputDevice* getInternalDevice(const std::string& moduleId = "");
    // Whether a controller is there: a device other than the internal one, which every module has.
    bool hasControllers(const std::string& moduleId = "");
    bool isButtonPressed(int32_t type, unsigned button, const std::string& moduleId = "");
    bool isDeviceButtonPressed(const std::string& name, unsigned button, const std::string& moduleId = "");
    float getAxisValue(int32_t type, unsigned axis, const std::string& moduleId = "");
    float getDeviceAxisValue(const std::string& name, unsigned axis, const std::string& moduleId = "");

    // The per-frame dispatch: the connectors' updates, then every event posted since the last one.
    void update();
    using GNObject::update;

    // Any thread.
    void postConnected(const std::string& moduleId, const std::string& deviceName);
    void postDisconnected(const std::string& moduleId, const std::string& deviceName);
    void postPauseButton(const std::string& moduleId, const std::string& deviceName);
    void postButtonChanged(const std::string& moduleId, const std::string& deviceName, int32_t button,
                           bool pressed);
    void postAxisChanged(const std::string& moduleId, const std::string& deviceName, int32_t axis, float value,
                         float previousValue);

    using AbstractManager::onNativeMessage;
    // Devices post into the event lists, not as native messages: every code is ignored.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::InputConnector* createDefaultModule(const std::string& moduleId) override;

private:
    // Appends under the event mutex; the record is reused from earlier frames where it can be.
    void post(int32_t kind, const std::string& moduleId, const std::string& deviceName, int32_t number,
              bool pressed, float value, float previousValue);
    void dispatch(const InputEvent& event);

    bool mEnabled = true;
    std::vector<InputEvent> mPendingEvents;
    std::vector<InputEvent> mCurrentEvents;
    // How many records of each list are in use; the records beyond keep their string storage.
    size_t mPendingCount = 0;
    std::mutex mEventMutex;
};

} // namespace mvutil
