#pragma once

#include "service/input/InputConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a game-controller backend object of this platform, made by class name through the
// platform class "InputManager", which hands it every call on the platform's main queue.
class InputConnectorNative : public InputConnector {
public:
    InputConnectorNative(const std::string& moduleId, const std::string& backendType,
                         const std::string& platformClassName);

    // The backend's own update, once a frame on the main queue.
    void update() override;
};

} // namespace mvinternal
