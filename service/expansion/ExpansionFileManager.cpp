#include "service/expansion/ExpansionFileManager.h"

#include "service/framework/GeneratedConfiguration.h"

namespace mvinternal {

void ExpansionFileBackendDummy::checkForExpansionFiles() {
    mvutil::ExpansionFileManager::sharedInstance()->notifyDelegatesLater(
        getModuleId(), [](mvutil::ExpansionFileDelegate* delegate) { delegate->onExpansionFileAvailable(); });
}

} // namespace mvinternal

namespace mvutil {

ExpansionFileManager::ExpansionFileManager() : AbstractManager("ExpansionFileManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void ExpansionFileManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                           const std::vector<std::string>& arguments) {
    (void)arguments;
    if (code == 0) {
        notifyDelegates(moduleId, [](ExpansionFileDelegate* delegate) { delegate->onExpansionFileAvailable(); });
    }
}

mvinternal::ExpansionFileConnector* ExpansionFileManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::ExpansionFileBackendDummy(moduleId);
}

void ExpansionFileManager::checkForExpansionFiles(const std::string& moduleId) {
    if (mvinternal::ExpansionFileConnector* connector = getInitializedModule(moduleId)) {
        connector->checkForExpansionFiles();
    }
}

} // namespace mvutil
