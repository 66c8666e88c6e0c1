/*
 * Routes a check request to the module's connector and turns the answer, which returns as a native
 * message, into a call on the delegates. The dummy posts to the manager's own receiver id, so its
 * answer takes that path too.
 */
#include "service/expansion/ExpansionFileManager.h"

#include "service/bridge/NativeMessageHandler.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvinternal {

void ExpansionFileBackendDummy::checkForExpansionFiles() {
    NativeMessageHandler::fireNativeCallback(mvutil::ExpansionFileManager::sharedInstance()->getReceiverId(), 0,
                                             getModuleId(), {"0"}, 0, nullptr);
}

} // namespace mvinternal

namespace mvutil {

ExpansionFileManager::ExpansionFileManager() : AbstractManager("ExpansionFileManager") {
    // Declared here because the manager ignores declarations once initModules has run.
    mvinternal::GeneratedConfiguration::apply(*this);
}

void ExpansionFileManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                           const std::vector<std::string>& arguments) {
    if (code != 0) {
        return;
    }
    // Copied: a delegate may let the manager go, and the message with it.
    const std::string module = moduleId;
    // An answer without texts still reaches the delegates, with an empty value.
    const std::string value = arguments.empty() ? std::string() : arguments[0];
    notifyDelegates(module, [&module, &value](ExpansionFileDelegate* delegate) {
        delegate->onExpansionFileAvailable(module, value);
    });
}

mvinternal::ExpansionFileConnector* ExpansionFileManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::ExpansionFileBackendDummy(moduleId);
}

void ExpansionFileManager::checkForExpansionFiles(const std::string& moduleId) {
    // Null before initModules and for an unknown identifier; the request then ends without an
    // answer.
    if (mvinternal::ExpansionFileConnector* connector = getInitializedModule(moduleId)) {
        connector->checkForExpansionFiles();
    }
}

} // namespace mvutil
