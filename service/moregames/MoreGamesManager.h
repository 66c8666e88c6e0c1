#pragma once

// The more-games service's manager, which shows a module's
// screen of the maker's other games and tells every delegate when the player leaves it to play. Requests
// do nothing until initModules. Main thread only.

#include "service/framework/AbstractManager.h"
#include "service/moregames/MoreGamesConnector.h"
#include "service/moregames/MoreGamesDelegate.h"

#include <string>
#include <vector>

namespace mvutil {

class MoreGamesManager
    : public mvinternal::AbstractManager<MoreGamesManager, mvinternal::MoreGamesConnector, MoreGamesDelegate> {
public:
    MoreGamesManager();

    // An empty identifier asks the only module. The answer reaches the delegates in a later frame.
    void displayMoreGames(const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // Code 0: the player left the screen through its play button.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::MoreGamesConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
