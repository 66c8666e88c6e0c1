#pragma once

// What the input tests share: a delegate that writes down every callback, and a library started with the
// input module on its stand-by backend, which reports no device of its own.

#include "service/input/InputConnector.h"
#include "service/input/InputDelegate.h"
#include "service/input/InputManager.h"
#include "support/ServiceTestSupport.h"

#include <string>
#include <vector>

namespace kmtest {

// "connected pad", "pressed pad 6", "axis pad 2 -0.5 0", ... one line per callback.
class InputRecorder : public mvutil::InputDelegate {
public:
    void onControllerConnected(const std::string& /*moduleId*/, mvutil::InputDevice* device) override {
        lines.push_back("connected " + device->getName());
    }
    void onControllerDisconnected(const std::string& /*moduleId*/, mvutil::InputDevice* device) override {
        lines.push_back("disconnected " + device->getName());
    }
    void onPauseButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* device) override {
        lines.push_back("pause " + device->getName());
    }
    void onButtonPressed(const std::string& /*moduleId*/, mvutil::InputDevice* device, int button) override {
        lines.push_back("pressed " + device->getName() + " " + std::to_string(button));
    }
    void onButtonReleased(const std::string& /*moduleId*/, mvutil::InputDevice* device, int button) override {
        lines.push_back("released " + device->getName() + " " + std::to_string(button));
    }
    void onAxisChanged(const std::string& /*moduleId*/, mvutil::InputDevice* device, int axis, float value,
                       float previousValue) override {
        lines.push_back("axis " + device->getName() + " " + std::to_string(axis) + " " + number(value) + " " +
                        number(previousValue));
    }

    // The lines so far, cleared.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }

    static std::string number(float value) {
        char text[32];
        snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }

    std::vector<std::string> lines;
};

class InputServiceTest : public ServiceLibraryTest {
protected:
    void TearDown() override {
        mvutil::InputManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
    }
    static mvutil::InputManager* manager() { return mvutil::InputManager::sharedInstance(); }
    // The manager initialised with its module on the stand-by backend.
    static mvinternal::InputConnector* startDummy() {
        manager()->addModule("InputProvider", "dummy", mvinternal::kPlatformEvery);
        manager()->initModules();
        return manager()->getModule("InputProvider", true);
    }
};

} // namespace kmtest
