#include "service/moregames/MoreGamesManager.h"

namespace mvinternal {

void MoreGamesBackendDummy::displayMoreGames() {
    mvutil::MoreGamesManager::sharedInstance()->notifyDelegatesLater(
        getModuleId(), [](mvutil::MoreGamesDelegate* delegate) { delegate->onPlayButtonClicked(); });
}

} // namespace mvinternal

namespace mvutil {

mvinternal::MoreGamesConnector* MoreGamesManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::MoreGamesBackendDummy(moduleId);
}

void MoreGamesManager::displayMoreGames(const std::string& moduleId) {
    if (!isInitialized()) {
        return;
    }
    if (mvinternal::MoreGamesConnector* connector = getModule(moduleId, true)) {
        connector->displayMoreGames();
    }
}

} // namespace mvutil
