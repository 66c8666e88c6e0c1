#pragma once

// What a more-games module does for the manager. A backend answers later through the manager's
// delegates, never inside the request. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

#include <string>

namespace mvutil {
class MoreGamesManager;
} // namespace mvutil

namespace mvinternal {

class MoreGamesConnector : public AbstractBackendConnector<mvutil::MoreGamesManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    virtual void displayMoreGames() = 0;
};

// The backend without more-games content: there is no screen to show, so it posts the play answer (code 0)
// at once, which reaches the delegates in a later frame.
class MoreGamesBackendDummy : public MoreGamesConnector {
public:
    explicit MoreGamesBackendDummy(const std::string& moduleId) : MoreGamesConnector(moduleId, "dummy") {}

    void displayMoreGames() override;
};

} // namespace mvinternal
