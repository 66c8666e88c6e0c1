#include "service/expansion/ExpansionFileManager.h"

namespace mvinternal {

void ExpansionFileBackendDummy::checkForExpansionFiles() {
    mvutil::ExpansionFileManager::sharedInstance()->notifyDelegatesLater(
        getModuleId(), [](mvutil::ExpansionFileDelegate* delegate) { delegate->onExpansionFileAvailable(); });
}

} // namespace mvinternal

namespace mvutil {

mvinternal::ExpansionFileConnector* ExpansionFileManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::ExpansionFileBackendDummy(moduleId);
}

void ExpansionFileManager::checkForExpansionFiles(const std::string& moduleId) {
    if (!isInitialized()) {
        return;
    }
    if (mvinternal::ExpansionFileConnector* connector = getModule(moduleId, true)) {
        connector->checkForExpansionFiles();
    }
}

} // namespace mvutil
