#pragma once

// Game controllers for tests: pads registered on the input module's connector as a backend would, their
// events handed to the delegates at once by a manager update.

#include "service/input/InputConnector.h"
#include "service/input/InputManager.h"

#include <string>

namespace kmtest {

// The input module's connector, the manager initialised first.
inline mvinternal::InputConnector* inputConnector() {
    mvutil::InputManager* manager = mvutil::InputManager::sharedInstance();
    manager->initModules();
    return manager->getModule("", true);
}

// A connected pad, announced to the delegates.
inline mvutil::InputDevice* connectPad(const std::string& name = "pad") {
    mvinternal::InputConnector* connector = inputConnector();
    connector->addDevice(name, "Test Pad", "0000", "0000");
    mvutil::InputManager::sharedInstance()->update();
    return connector->getDevice(name);
}

// The pad's disconnection, told to the delegates; the pad is gone afterwards.
inline void disconnectPad(const std::string& name = "pad") {
    inputConnector()->deviceDisconnected(name);
    mvutil::InputManager::sharedInstance()->update();
}

// A button of the module's internal device, pressed or released, told to the delegates.
inline void pressPadButton(int button, bool down) {
    inputConnector()->getInternalDevice()->setButton(static_cast<unsigned>(button), down);
    mvutil::InputManager::sharedInstance()->update();
}

} // namespace kmtest
