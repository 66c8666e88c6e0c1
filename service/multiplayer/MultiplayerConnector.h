#pragma once

// Holds only what its callers need so far: the library-side object of one multiplayer module, and its
// stand-by backend, which answers nothing. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <string>

namespace mvutil {
class MultiplayerManager;
}

namespace mvinternal {

class MultiplayerConnector : public AbstractBackendConnector<mvutil::MultiplayerManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

class MultiplayerBackendDummy : public MultiplayerConnector {
public:
    explicit MultiplayerBackendDummy(const std::string& moduleId) : MultiplayerConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
