#pragma once

// Holds only what its callers need so far: the more-games service's manager, which shows a module's
// screen of the maker's other games and tells every delegate when the player leaves it to play. Requests
// do nothing until initModules. Main thread only.

#include "service/framework/AbstractManager.h"
#include "service/moregames/MoreGamesConnector.h"
#include "service/moregames/MoreGamesDelegate.h"

#include <string>

namespace mvutil {

class MoreGamesManager
    : public mvinternal::AbstractManager<MoreGamesManager, mvinternal::MoreGamesConnector, MoreGamesDelegate> {
public:
    // An empty identifier asks the only module. The answer reaches the delegates in a later frame.
    void displayMoreGames(const std::string& moduleId);

protected:
    mvinternal::MoreGamesConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
