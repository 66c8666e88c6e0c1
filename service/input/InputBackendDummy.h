#pragma once

#include "service/input/InputConnector.h"
#include "service/input/InputManager.h"

#include <string>

namespace mvinternal {

// The stand-by backend of an input module: key maps and the internal device, never a registered device.
class InputBackendDummy : public InputConnector {
public:
    explicit InputBackendDummy(const std::string& moduleId) : InputConnector(moduleId, "dummy") {}
    void initModule() override {}
    void update() override {}
};

} // namespace mvinternal
