#pragma once

// The input module's backend over the platform's game controllers: once set up, every pad that can be
// read as a game controller (present at set-up or attached later) becomes an InputDevicePlatform named by
// its id and registered with the module's connector; its changes go to that device, its start button is
// the pause button, and its detachment the device's disconnection. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/platform/GNGameControllers.h"
#include "service/input/KeyMap.h"
#include "service/platform/InputBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mvinternal {

class InputConnector;
class InputDevicePlatform;

class InputBackendSystem : public InputBackend, public gannet::GNGameControllerListener {
public:
    static const char* const kClassName;

    InputBackendSystem(const std::string& moduleId, const PlatformBackendData& data);
    ~InputBackendSystem() override;

    // Makes the class known to the platform's class lookup under its name.
    static void registerClass();

    // Starts the controllers, listens to them and registers the pads already attached.
    void setup() override;
    // Stops listening.
    void dispose() override;
    // Hands the controllers' changes since the last frame to the devices.
    void update() override;

    // A device for a pad that is a game controller: " Extended Gamepad" after its name with sticks and
    // triggers, " Basic Gamepad" with the face buttons only; null otherwise.
    InputDevicePlatform* checkController(int32_t padId);

    void onPadAttached(int32_t padId) override;
    void onPadDetached(int32_t padId) override;
    void onPadButton(int32_t padId, gannet::GNPadButton button, bool pressed) override;
    void onPadAxis(int32_t padId, gannet::GNPadAxis axis, int32_t value) override;

private:
    // Looked up each time: the connector may go with its manager before dispose reaches the backend.
    InputConnector* connector() const;
    InputDevicePlatform* deviceOf(int32_t padId) const;

    bool mListening = false;
    gannet::GNRetained<mvutil::KeyMap> mKeyMap;
};

} // namespace mvinternal
