/*
 * Passes a display request to the module's connector and turns the answer, a native message with
 * code 0, into a delegate call. The dummy backend posts that same message itself under the
 * manager's receiver id, so its answer takes the same way back through onNativeMessage.
 */
#include "service/moregames/MoreGamesManager.h"

#include "service/bridge/NativeMessageHandler.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvinternal {

void MoreGamesBackendDummy::displayMoreGames() {
    NativeMessageHandler::fireNativeCallback(mvutil::MoreGamesManager::sharedInstance()->getReceiverId(), 0,
                                             getModuleId(), {}, 0, nullptr);
}

} // namespace mvinternal

namespace mvutil {

MoreGamesManager::MoreGamesManager() : AbstractManager("MoreGamesManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void MoreGamesManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                       const std::vector<std::string>& arguments) {
    (void)arguments;
    // A message with another code is dropped, and no delegate hears of it.
    if (code == 0) {
        notifyDelegates(moduleId, [&](MoreGamesDelegate* delegate) { delegate->onPlayButtonClicked(moduleId); });
    }
}

mvinternal::MoreGamesConnector* MoreGamesManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::MoreGamesBackendDummy(moduleId);
}

void MoreGamesManager::displayMoreGames(const std::string& moduleId) {
    // Without a connector the request ends here, with no answer.
    if (mvinternal::MoreGamesConnector* connector = getInitializedModule(moduleId)) {
        connector->displayMoreGames();
    }
}

} // namespace mvutil
