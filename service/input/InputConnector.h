#pragma once

// Holds only what its callers need so far: the library-side object of one input module, and its stand-by
// backend, which never reports a device. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <string>

namespace mvutil {
class InputManager;
}

namespace mvinternal {

class InputConnector : public AbstractBackendConnector<mvutil::InputManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

class InputBackendDummy : public InputConnector {
public:
    explicit InputBackendDummy(const std::string& moduleId) : InputConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
