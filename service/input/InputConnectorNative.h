#pragma once

#include "service/input/InputConnector.h"
#include "service/input/InputManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to a game-controller backend object of this
// platform, made by class name through the platform class "InputManager".
class InputConnectorNative : public InputConnector {
public:
    InputConnectorNative(const std::string& moduleId, const std::string& backendType,
                         const std::string& platformClassName)
        : InputConnector(moduleId, backendType, platformClassName, ConnectorBridge::toPlatformClass("InputManager")) {}
};

} // namespace mvinternal
