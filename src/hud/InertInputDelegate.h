#pragma once

#include "service/input/InputDelegate.h"

namespace kestrelmoor {

// An input-service delegate that hears every controller callback and does nothing with it: the controller
// layer of this game is inert. Receivers override the callbacks they do act on. Main thread only.
class InertInputDelegate : public mvutil::InputDelegate {
public:
    void onControllerConnected(const std::string&, mvutil::InputDevice*) override {}
    void onControllerDisconnected(const std::string&, mvutil::InputDevice*) override {}
    void onPauseButtonPressed(const std::string&, mvutil::InputDevice*) override {}
    void onButtonPressed(const std::string&, mvutil::InputDevice*, int) override {}
    void onButtonReleased(const std::string&, mvutil::InputDevice*, int) override {}
    void onAxisChanged(const std::string&, mvutil::InputDevice*, int, float, float) override {}
};

} // namespace kestrelmoor
