// A controller mapping line, as SDL_GAMECONTROLLERCONFIG could add one, given to a virtual pad, which the
// rest of the input then drives through the system input backend: whatever the mapping says, the game
// hears only the buttons 1 to 10, the pause button and axes within their ranges.
#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNGameControllers.h"
#include "service/core/Framework.h"
#include "service/input/InputDelegate.h"
#include "service/input/InputDevice.h"
#include "service/input/InputManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Checker : public mvutil::InputDelegate {
public:
    void onControllerConnected(const std::string&, mvutil::InputDevice*) override {}
    void onControllerDisconnected(const std::string&, mvutil::InputDevice*) override {}
    void onPauseButtonPressed(const std::string&, mvutil::InputDevice*) override {}
    void onButtonPressed(const std::string&, mvutil::InputDevice*, int button) override {
        kmfuzz::require(button >= 1 && button <= 10);
    }
    void onButtonReleased(const std::string&, mvutil::InputDevice*, int button) override {
        kmfuzz::require(button >= 1 && button <= 10);
    }
    // Axes 1 to 4 run from -1 to 1, axes 5 and 6 from 0 to 1. The previous value must keep to the
    // same range as the new one, so -0.5 on axis 5 fails in either place.
    void onAxisChanged(const std::string&, mvutil::InputDevice*, int axis, float value, float previous) override {
        kmfuzz::require(axis >= 1 && axis <= 6);
        const float lowest = axis >= 5 ? 0.0f : -1.0f;
        for (float v : {value, previous}) {
            kmfuzz::require(std::isfinite(v) && v >= lowest && v <= 1.0f);
        }
    }
};

void frames(int count) {
    for (int i = 0; i < count; ++i) {
        mvutil::Framework::runMainThreadTasks();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static because it is registered once and never removed: the manager's delegate has to
    // outlive each single input.
    static Checker checker;
    // One-off set-up, in an order that matters: the framework starts first, the checker is
    // registered before the modules, and the id is read while the probe pad is still attached.
    static std::string guid = [] {
        mvutil::Framework::startOnce();
        mvutil::InputManager* manager = mvutil::InputManager::sharedInstance();
        manager->addDelegate(&checker, "");
        manager->initModules();
        frames(2);
        // Virtual pads of one name share their id in the controller database.
        const int32_t probe = gannet::GNGameControllers::attachVirtualPad(
            gannet::GNGameControllers::VirtualKind::Gamepad, "Fuzz Pad");
        std::string text = gannet::GNGameControllers::getVirtualPadGuid(probe);
        gannet::GNGameControllers::detachVirtualPad(probe);
        frames(2);
        return text;
    }();
    const uint8_t* end = data + size;
    const uint8_t* newline = data;
    while (newline < end && *newline != '\n') {
        ++newline;
    }
    // The mapping is everything before the first newline, and the bytes after it drive the pad.
    // Without a newline the whole input is mapping and the pad is never moved.
    const std::string line(reinterpret_cast<const char*>(data), static_cast<size_t>(newline - data));
    // An environment variable cannot hold a NUL, so such a line could not come from there.
    // Returning here, before the pool is pushed, keeps push and pop paired.
    if (line.find('\0') != std::string::npos || guid.empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    // An SDL mapping starts with the pad's id, so the input supplies only what follows the first
    // comma. It is added before the pad is attached, so that it is already known when the pad
    // appears.
    gannet::GNGameControllers::addMapping(guid + "," + line);
    const int32_t pad =
        gannet::GNGameControllers::attachVirtualPad(gannet::GNGameControllers::VirtualKind::Gamepad, "Fuzz Pad");
    frames(2);
    // Three bytes a change: element (buttons, then axes), then a 16-bit value.
    for (const uint8_t* at = newline + (newline < end ? 1 : 0); at + 3 <= end; at += 3) {
        const int32_t element = at[0] % (static_cast<int32_t>(gannet::GNPadButton::Count) +
                                         static_cast<int32_t>(gannet::GNPadAxis::Count));
        // Low byte first: 0x00 0x80 gives 0x8000, which is -32768 as a signed value. A button uses
        // only the lowest bit. One or two bytes left at the end of the input are ignored.
        const auto value = static_cast<int16_t>(at[1] | (at[2] << 8));
        if (element < static_cast<int32_t>(gannet::GNPadButton::Count)) {
            gannet::GNGameControllers::setVirtualButton(pad, static_cast<gannet::GNPadButton>(element), value & 1);
        } else {
            gannet::GNGameControllers::setVirtualAxis(
                pad, static_cast<gannet::GNPadAxis>(element - static_cast<int32_t>(gannet::GNPadButton::Count)), value);
        }
        // A frame after each change lets it be handled before the next one can overwrite it.
        frames(1);
    }
    gannet::GNGameControllers::detachVirtualPad(pad);
    frames(3);
    // Exactly one name may be left once the pad is gone; a pad still listed after three frames
    // would make the count too high.
    kmfuzz::require(mvutil::InputManager::sharedInstance()->getDeviceNames().size() == 1);
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
