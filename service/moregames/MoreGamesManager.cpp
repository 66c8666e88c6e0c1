#include "service/moregames/MoreGamesManager.h"

#include "gannet/base/GNRetained.h"
#include "service/core/Framework.h"

namespace mvinternal {

void MoreGamesBackendDummy::displayMoreGames() {
    // The answer goes to the manager that asked, which may be purged before it runs (the launch purges it
    // in the answer itself).
    gannet::GNRetained<mvutil::MoreGamesManager> manager(mvutil::MoreGamesManager::sharedInstance());
    const std::string moduleId = getModuleId();
    mvutil::Framework::runOnMainThread([manager, moduleId] { manager->notifyPlayButtonClicked(moduleId); });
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

void MoreGamesManager::notifyPlayButtonClicked(const std::string& moduleId) {
    notifyDelegates(moduleId, [](MoreGamesDelegate* delegate) { delegate->onPlayButtonClicked(); });
}

} // namespace mvutil
